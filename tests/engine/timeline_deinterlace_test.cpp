// Deinterlacing a timeline: the filter goes in front of the composition and out again as it
// does for a file, the picture staying where it was.

#include "deinterlace/deinterlace_element.h"
#include "engine/video_player.h"
#include "tests/graph/graph_fixture.h"
#include "tests/row_name.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

constexpr REFERENCE_TIME kFrame = kClipFrameTime;
constexpr int kStartFrame = 12;

struct SwitchRow {
    std::string name;
    bool running;
    int method;
    bool sound;          // the timeline has a sound group as well
    REFERENCE_TIME span; // how long the frames last that the filter gives while running
};

class TimelineDeinterlace : public ::testing::TestWithParam<SwitchRow> {
protected:
    void SetUp() override
    {
        ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
        request.frames = 100;
        m_clip = TestClip(request);
        ASSERT_FALSE(m_clip.isEmpty());
        m_player.SetVideoWindow(&m_owner);
        m_player.StartMonitor(nullptr);
    }
    void TearDown() override
    {
        m_player.Close();
        m_player.StopMonitor();
    }

    QString WriteTimeline(bool sound)
    {
        const QString path = m_folder.filePath(QStringLiteral("cut.xtl"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QString xml = QStringLiteral(R"(<timeline><group type="video" framerate="25"><track>)"
                                     R"(<clip src="%1" start="0" stop="4"/></track></group>)");
        if (sound)
            xml += QStringLiteral(R"(<group type="audio"><track><clip src="%1" start="0" stop="4"/></track></group>)");
        file.write((xml + QStringLiteral("</timeline>")).arg(m_clip).toUtf8());
        return path;
    }

    // The composition seeks on a thread of its own: a frame after the `shown` first is awaited.
    bool AwaitFrameAfter(std::uint64_t shown)
    {
        const GstPtr<GstElement> renderer = m_player.Graph().FindVideoRenderer();
        const bool came = renderer && VideoRendererWaitForFrame(renderer.Get(), shown, 5000);
        m_player.Graph().WaitForState();
        return came;
    }

    std::uint64_t FramesShown()
    {
        const GstPtr<GstElement> renderer = m_player.Graph().FindVideoRenderer();
        return renderer ? VideoRendererFrameCount(renderer.Get()) : 0;
    }

    REFERENCE_TIME ShownSpan()
    {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME next = 0;
        return m_player.Graph().GetShownFrame(start, next) ? next - start : -1;
    }

    bool HasFilter() const { return bool(m_player.Graph().FindFilterByInterface(DeInterlaceElementType())); }

    // Switches and checks that the state stays and the picture goes on from where it was.
    void Switch(bool on, REFERENCE_TIME span)
    {
        const SwitchRow& row = GetParam();
        const int before = ShownFrame(m_player.Graph());
        const std::uint64_t shown = FramesShown();
        ASSERT_TRUE(m_player.SetDeinterlace(on));
        m_player.Graph().WaitForState();
        EXPECT_EQ(HasFilter(), on);
        EXPECT_EQ(m_player.Graph().GetState(), row.running ? kStateRunning : kStatePaused);
        if (!row.running) {
            AwaitFrameAfter(shown);
            EXPECT_EQ(ShownFrame(m_player.Graph()), kStartFrame) << "the same frame";
            EXPECT_EQ(m_player.GetPosition(), kStartFrame * kFrame);
            return;
        }
        // The first frame after a switch keeps the rate the filter had before it.
        EXPECT_TRUE(AwaitFrameAfter(FramesShown() + 2)) << "frames come on";
        EXPECT_GE(ShownFrame(m_player.Graph()), before) << "play goes on, not from the start";
        EXPECT_EQ(ShownSpan(), span);
    }

    QTemporaryDir m_folder;
    QString m_clip;
    QWidget m_owner;
    CVideoPlayer m_player;
};

TEST_P(TimelineDeinterlace, GoesInAndOutWithoutWaitingAndKeepsThePicture)
{
    const SwitchRow& row = GetParam();
    m_player.SetDeinterlaceSettings(row.method, 1, 0);
    m_player.Open(WriteTimeline(row.sound));
    const std::uint64_t shown = FramesShown();
    m_player.SeekTo(kStartFrame * kFrame, false);
    ASSERT_TRUE(AwaitFrameAfter(shown));
    ASSERT_EQ(ShownFrame(m_player.Graph()), kStartFrame);
    if (row.running) {
        m_player.Run();
        m_player.Graph().WaitForState();
    }

    Switch(true, row.span);
    Switch(false, kFrame);
}

INSTANTIATE_TEST_SUITE_P(Rows, TimelineDeinterlace, ::testing::Values(
    SwitchRow { "PausedOneField", false, 1, false, kFrame },
    SwitchRow { "PausedDoubleRateWithSound", false, 4, true, kFrame / 2 },
    SwitchRow { "RunningOneField", true, 2, false, kFrame },
    SwitchRow { "RunningDoubleRate", true, 3, false, kFrame / 2 },
    SwitchRow { "RunningDoubleRateWithSound", true, 4, true, kFrame / 2 }
), RowName());

} // namespace
