// GES first: its GIO headers clash with Qt's keywords.
#include <ges/ges.h>

#include "graph/timeline/timeline_wrappers.h"
#include "graph/timeline/xtl_sources.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "tests/graph/graph_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// REFERENCE_TIME counts 100-ns units, unlike the nanoseconds of GST_SECOND.
constexpr REFERENCE_TIME kSecond = 10'000'000;

class TimelineWrappers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
        // 50 frames at 25 a second are two seconds, just enough for the audio clip in TwoClips,
        // which plays media from 0 to 2 s.
        request.frames = 50;
        m_clip = TestClip(request);
        ASSERT_FALSE(m_clip.isEmpty());
    }

    // Returns the path of a file that is already complete on disk, since `file` is closed on
    // leaving the function. The check is an EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    QString WriteTimeline(const char* name, const QString& xml)
    {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml.toUtf8());
        return path;
    }

    // The group runs at 30 frames a second and the media at 25, so a test can tell the output rate
    // from the clip's own.
    QString TwoClips() const
    {
        return QStringLiteral(R"(<timeline><group type="video" framerate="30" width="320" height="240"><track>)"
                              R"(<clip src="%1" start="0" stop="1" mstart="0"/>)"
                              R"(<clip src="%1" start="1" stop="2" mstart="0.4"/>)"
                              R"(</track></group>)"
                              R"(<group type="audio"><track><clip src="%1" start="0" stop="2"/></track></group></timeline>)")
            .arg(m_clip);
    }

    // The engine's sequence for a timeline file.
    void Open(const QString& path)
    {
        // The graph is emptied before the new file is read, so a file that fails to read leaves no
        // earlier timeline in it.
        m_graph.ResetGraph(false);
        if (!m_timeline.IsValid())
            m_timeline.Create();
        else
            m_timeline.ClearAllGroups();
        // A bad file throws here, before the engine is created or the graph gets any part of the
        // timeline.
        m_timeline.ReadXmlFile(path);
        m_timeline.ValidateSourceNamesAndWait(SFN_VALIDATEF_CHECK | SFN_VALIDATEF_REPLACE);
        // Each opening makes a new engine, while the timeline object is reused. The engine gets
        // its timeline and graph before the front end is connected, and the pins are rendered
        // last.
        m_engine.Create();
        m_engine.SetTimelineObject(m_timeline);
        m_engine.SetFilterGraph(&m_graph);
        m_engine.SetDynamicReconnectLevel(0);
        m_engine.ConnectFrontEnd();
        m_engine.RenderOutputPins();
    }

    // The composition of a timeline seeks on a thread of its own: the new frame is awaited.
    int FrameAfterSeek(REFERENCE_TIME t)
    {
        GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
        // The count is taken before the seek; taken afterwards, it could already include the new
        // frame, and the wait would then run out.
        const std::uint64_t shown = VideoRendererFrameCount(renderer.Get());
        m_graph.SetCurrentPosition(t);
        if (!VideoRendererWaitForFrame(renderer.Get(), shown, 5000))
            return -1;
        m_graph.WaitForState();
        return ShownFrame(m_graph);
    }

    QTemporaryDir m_folder;
    QString m_clip;
    // Declared before the engine, which is given a pointer to it: members are destroyed in reverse
    // order, so the engine goes first.
    CGraphWrapper m_graph;
    CTimelineWrapper m_timeline;
    CRenderEngineWrapper m_engine;
};

TEST_F(TimelineWrappers, RenderTheTimelineIntoTheGraphsOwnPipeline)
{
    Open(WriteTimeline("cut.xtl", TwoClips()));
    EXPECT_TRUE(m_engine.IsConnected());
    EXPECT_DOUBLE_EQ(m_timeline.GetGroup(0).GetOutputFPS(), 30.0);
    EXPECT_EQ(m_graph.GetDuration(), 2 * kSecond) << "the sum of the clips' lengths";
    EXPECT_EQ(ShownFrame(m_graph), 0);
    EXPECT_TRUE(m_graph.GetVolume() != -1) << "the audio group plays through the volume control";

    // Seeks, rendering and events are the graph's own.
    EXPECT_EQ(FrameAfterSeek(kSecond / 2), 12);
    // Frame numbers come from the media, not the output rate: 0.6 s x 25 = 15, though the output
    // has reached its frame 36.
    EXPECT_EQ(FrameAfterSeek(kSecond + kSecond / 5), 15) << "0.4 s into the second clip's media and 0.2 s further";
}

TEST_F(TimelineWrappers, ASecondTimelineReusesTheTimelineAndScrapsTheOldEngine)
{
    Open(WriteTimeline("first.xtl", TwoClips()));
    // Holding this pointer keeps the first object alive, so an equal address later proves it is
    // the same object.
    const std::shared_ptr<CTimeline> timeline = m_timeline.Timeline();
    Open(WriteTimeline("second.xtl", QStringLiteral(R"(<timeline><group type="video" framerate="25"><track>)"
                                                    R"(<clip src="%1" start="0" stop="1.5"/></track></group></timeline>)")
                                         .arg(m_clip)));
    EXPECT_EQ(m_timeline.Timeline(), timeline) << "the timeline object is kept and cleared";
    // The first file had two groups; a reader that appended without clearing would leave three.
    EXPECT_EQ(timeline->document.groups.size(), 1u);
    EXPECT_DOUBLE_EQ(m_timeline.GetGroup(0).GetOutputFPS(), 25.0);
    EXPECT_EQ(m_graph.GetDuration(), kSecond * 3 / 2);

    // Without this precondition the check after the engine is dropped would also pass on a graph
    // that never held a timeline.
    ASSERT_TRUE(m_graph.FindFilterByInterface(GES_TYPE_TIMELINE));
    m_engine = CRenderEngineWrapper();
    EXPECT_FALSE(m_engine.IsValid());
    EXPECT_FALSE(m_graph.FindFilterByInterface(GES_TYPE_TIMELINE)) << "the replaced engine scrapped its front end";
}

TEST_F(TimelineWrappers, AFileThatIsNoTimelineLeavesTheGraphEmpty)
{
    const QString path = WriteTimeline("broken.xtl", QStringLiteral("<timeline><group type='video'>"));
    try {
        Open(path);
        FAIL();
    } catch (const CComException& e) {
        EXPECT_EQ(e.Error(), VFW_E_INVALID_FILE_FORMAT);
    }
    // Open reset the graph and then threw while reading, so nothing was added to it.
    EXPECT_TRUE(m_graph.IsGraphEmpty());
    EXPECT_FALSE(m_engine.IsConnected());
    EXPECT_THROW(m_timeline.GetGroup(0), CComException) << "no group was read";
}

} // namespace
