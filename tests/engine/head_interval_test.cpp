// Files whose demuxers cannot seek into their first key frame's interval (a DVD program
// stream, an FLV): a loop that begins there shows its begin frame at every seam and stops at
// its end, and a seek there at a slow rate shows its frame and plays on at that rate.

#include "engine/video_player.h"
#include "tests/graph/graph_fixture.h"
#include "tests/row_name.h"

#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EndIgnored : public IPlayerListener {
public:
    void OnEndOfMedia(CVideoPlayer*) override { }
};

struct HeadRow {
    std::string name;
    ClipFormat format;
    int loopEnd = 0; // the last frame of a loop from frame 1
};

class HeadInterval : public ::testing::TestWithParam<HeadRow> {
protected:
    HeadInterval()
    {
        m_player.SetVideoWindow(&m_owner);
        m_player.StartMonitor(&m_listener);
    }
    ~HeadInterval() override
    {
        m_player.Close();
        m_player.StopMonitor();
    }

    // The frames' starts in 100-ns units from the first frame, as the file's stamps say.
    std::vector<REFERENCE_TIME> OpenClip()
    {
        const QString clip = TestClip(DefaultClip(GetParam().format));
        std::vector<REFERENCE_TIME> starts;
        if (clip.isEmpty())
            return starts;
        const ClipFacts facts = ProbeClip(clip);
        for (const GstClockTime start : facts.starts)
            starts.push_back(REFERENCE_TIME((start - facts.starts.front() + 99) / 100));
        m_player.Open(clip);
        return starts;
    }

    QWidget m_owner;
    EndIgnored m_listener;
    CVideoPlayer m_player;
};

// Every round runs from the begin frame up to the end frame in order. A frame or two may be
// late and dropped on a loaded machine; a seek that landed past the begin skips many. A loop
// that ends inside the first key frame's interval ends before any frame a seek reaches.
class HeadLoop : public HeadInterval { };

TEST_P(HeadLoop, ShowsFrameOneAtEverySeamAndStopsAtItsEnd)
{
    constexpr int kBegin = 1;
    const int end = GetParam().loopEnd;
    constexpr int kRounds = 3;
    constexpr int kMostSkipped = 2;
    const std::vector<REFERENCE_TIME> starts = OpenClip();
    ASSERT_GT(int(starts.size()), end + 1);
    m_player.SetContinuous(true);
    ASSERT_TRUE(m_player.SetSelection(starts[kBegin], starts[end + 1] - 1));
    m_player.SeekTo(starts[kBegin], true);
    m_player.Graph().WaitForState();
    ASSERT_EQ(ShownFrame(m_player.Graph()), kBegin);
    GstPtr<GstElement> renderer = m_player.Graph().FindVideoRenderer();
    m_player.Run();

    std::vector<std::vector<int>> rounds(1, { kBegin });
    std::uint64_t count = VideoRendererFrameCount(renderer.Get());
    while (int(rounds.size()) <= kRounds && VideoRendererWaitForFrame(renderer.Get(), count, 3000)) {
        count = VideoRendererFrameCount(renderer.Get());
        const int number = ShownFrame(m_player.Graph());
        if (number == rounds.back().back())
            continue;
        if (rounds.back().back() == end)
            rounds.emplace_back();
        rounds.back().push_back(number);
    }
    m_player.Pause();
    ASSERT_GT(int(rounds.size()), kRounds) << "the loop came round fewer times than asked";
    rounds.pop_back();
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        const std::vector<int>& frames = rounds[round];
        EXPECT_EQ(frames.front(), kBegin) << "round " << round;
        EXPECT_EQ(frames.back(), end) << "round " << round;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            EXPECT_GT(frames[i], frames[i - 1]) << "round " << round << ", frame " << i;
            EXPECT_LE(frames[i] - frames[i - 1], kMostSkipped + 1) << "round " << round << ", after frame " << frames[i - 1];
        }
    }
}

// At a tenth of the speed half a second of playing moves a twentieth of a second on: at most
// two frames, where the normal rate would have moved fourteen.
class HeadSlowSeek : public HeadInterval { };

TEST_P(HeadSlowSeek, ToFrameTwoAtATenthOfTheSpeedShowsItAndPlaysOnSlowly)
{
    constexpr int kFrame = 2;
    const std::vector<REFERENCE_TIME> starts = OpenClip();
    ASSERT_GT(int(starts.size()), kFrame + 12);
    m_player.SeekTo(starts[20], false);
    m_player.Graph().WaitForState();
    m_player.SetRate(0.1);
    m_player.SeekTo(starts[kFrame], false);
    m_player.Graph().WaitForState();
    EXPECT_EQ(ShownFrame(m_player.Graph()), kFrame);
    EXPECT_DOUBLE_EQ(m_player.GetRate(), 0.1);

    m_player.Run();
    QThread::msleep(500);
    const int shown = ShownFrame(m_player.Graph());
    m_player.Pause();
    EXPECT_GE(shown, kFrame);
    EXPECT_LE(shown, kFrame + 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HeadLoop, ::testing::Values(
    HeadRow { "VobPastTheInterval", ClipFormat::Vob, 20 },
    HeadRow { "VobInsideTheInterval", ClipFormat::Vob, 5 },
    HeadRow { "FlvPastTheInterval", ClipFormat::Flv, 20 },
    HeadRow { "FlvInsideTheInterval", ClipFormat::Flv, 5 }
), RowName());

INSTANTIATE_TEST_SUITE_P(Kinds, HeadSlowSeek, ::testing::Values(HeadRow { "Vob", ClipFormat::Vob }, HeadRow { "Flv", ClipFormat::Flv }),
    RowName());

} // namespace
