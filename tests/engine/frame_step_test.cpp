#include "engine/video_player.h"
#include "tests/graph/graph_fixture.h"
#include "tests/row_name.h"

#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class EndIgnored : public IPlayerListener {
public:
    void OnEndOfMedia(CVideoPlayer*) override { }
};

// A player with its owner window and worker, as a view holds it.
class PlayerFixture {
protected:
    PlayerFixture()
    {
        m_player.SetVideoWindow(&m_owner);
        m_player.StartMonitor(&m_listener);
    }
    ~PlayerFixture()
    {
        m_player.Close();
        m_player.StopMonitor();
    }
    PlayerFixture(const PlayerFixture&) = delete;
    PlayerFixture& operator=(const PlayerFixture&) = delete;

    int Shown() { return ShownFrame(m_player.Graph()); }

    QWidget m_owner;
    EndIgnored m_listener;
    CVideoPlayer m_player;
};

// Where frame `number` starts, as positions count.
REFERENCE_TIME StartOf(FrameRate rate, int number) { return REFERENCE_TIME((FrameStart(rate, number) + 99) / 100); }

struct RateRow {
    const char* name;
    FrameRate rate;
};

class FrameSteps : public PlayerFixture, public ::testing::TestWithParam<RateRow> { };

constexpr int kSteps = 300;

// Every press of Right shows the next frame and Left the one before, at rates whose frames
// do not last a whole number of milliseconds; the position is the start of the frame shown.
TEST_P(FrameSteps, ShowConsecutiveFramesBothWaysAndStayAtTheEnds)
{
    const FrameRate rate = GetParam().rate;
    ClipRequest request;
    request.width = 160;
    request.height = 120;
    request.frames = kSteps + 1;
    request.rate = rate;
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    m_player.Open(clip);
    ASSERT_EQ(Shown(), 0);

    auto step = [&](int direction, int expected) {
        const REFERENCE_TIME position = m_player.StepFrame(direction, false);
        const int shown = Shown();
        EXPECT_EQ(m_player.GetPosition(), position);
        EXPECT_NEAR(double(position), double(StartOf(rate, expected)), 1.0) << "the start of frame " << expected;
        return shown == expected;
    };
    int wrong = 0;
    for (int frame = 1; frame <= kSteps; ++frame)
        wrong += !step(1, frame);
    EXPECT_EQ(wrong, 0) << "forward steps that did not show the next frame";
    EXPECT_TRUE(step(1, kSteps)) << "the last frame stays";
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::Paused);

    wrong = 0;
    for (int frame = kSteps - 1; frame >= 0; --frame)
        wrong += !step(-1, frame);
    EXPECT_EQ(wrong, 0) << "backward steps that did not show the frame before";
    EXPECT_TRUE(step(-1, 0)) << "the first frame stays";
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameSteps,
                         ::testing::Values(RateRow { "Pal", { 25, 1 } }, RateRow { "Ntsc", { 30000, 1001 } }, RateRow { "NtscDouble", { 60000, 1001 } }),
                         RowName());

class FrameStepsInASelection : public PlayerFixture, public ::testing::Test { };

// Marks in the middle of frames 10 and 20: steps keep to those frames, and the position to
// the selection, so that the next step keeps to it too.
TEST_F(FrameStepsInASelection, StopAtTheFramesOfTheMarks)
{
    ClipRequest request;
    request.frames = 50;
    request.audio = false;
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    m_player.Open(clip);
    constexpr REFERENCE_TIME kFrame = kClipFrameTime;
    ASSERT_TRUE(m_player.SetSelection(10 * kFrame + kFrame / 2, 20 * kFrame + kFrame / 2));

    m_player.SeekTo(18 * kFrame, true);
    for (const int expected : { 19, 20, 20, 20 }) {
        m_player.StepFrame(1, true);
        EXPECT_EQ(Shown(), expected);
        EXPECT_TRUE(m_player.IsInSelection());
    }
    m_player.SeekTo(12 * kFrame, true);
    for (const int expected : { 11, 10, 10, 10 }) {
        m_player.StepFrame(-1, true);
        EXPECT_EQ(Shown(), expected);
        EXPECT_TRUE(m_player.IsInSelection());
    }
    m_player.StepFrame(-1, false);
    EXPECT_EQ(Shown(), 9) << "without the marks the step leaves the selection";
}

struct EndRow {
    const char* name;
    ClipFormat format;
    FrameRate rate;
};

class EndOfMedia : public PlayerFixture, public ::testing::TestWithParam<EndRow> { };

// The sound of these clips runs a little past the picture, and the duration of some files
// says less than the picture lasts: a seek to the duration still shows the last frame.
TEST_P(EndOfMedia, ShowsTheLastFrame)
{
    ClipRequest request = DefaultClip(GetParam().format);
    request.rate = GetParam().rate;
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    const int last = request.frames - 1;
    m_player.Open(clip);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_player.SeekTo(request.frames / 2 * kClipFrameTime, false);
        const REFERENCE_TIME duration = m_player.GetDuration();
        EXPECT_EQ(m_player.SeekTo(duration, false), duration);
        m_player.Graph().WaitForState();
        EXPECT_EQ(Shown(), last);
        EXPECT_EQ(m_player.GetPosition(), duration);
        EXPECT_TRUE(m_player.IsAtEnd());
    }
    m_player.StepFrame(-1, false);
    EXPECT_EQ(Shown(), last - 1);
    m_player.StepFrame(1, false);
    EXPECT_EQ(Shown(), last);
    m_player.StepFrame(1, false);
    EXPECT_EQ(Shown(), last);
}

INSTANTIATE_TEST_SUITE_P(Formats, EndOfMedia,
                         ::testing::Values(EndRow { "Mp4H264", ClipFormat::Mp4H264, { 25, 1 } },
                                           EndRow { "Mp4H264Ntsc", ClipFormat::Mp4H264, { 30000, 1001 } },
                                           EndRow { "AviH264Mp3", ClipFormat::AviH264Mp3, { 25, 1 } },
                                           EndRow { "AviMpeg4Mp2", ClipFormat::AviMpeg4Mp2, { 25, 1 } },
                                           EndRow { "MpegPs", ClipFormat::MpegPs, { 25, 1 } },
                                           EndRow { "WebmVp8", ClipFormat::WebmVp8, { 25, 1 } },
                                           EndRow { "DvAvi", ClipFormat::DvAvi, { 25, 1 } }),
                         RowName());

struct StampedRow {
    const char* name;
    ClipFormat format;
};

class StepsByStamps : public PlayerFixture, public ::testing::TestWithParam<StampedRow> { };

// Containers with whole-millisecond stamps space frames 33 and 34 ms apart while decoders
// give each its nominal length: every step forward shows the next frame and reports where
// that frame starts by its stamp, never a fraction of a millisecond before it.
TEST_P(StepsByStamps, ForwardStepsReportTheShownFramesOwnStart)
{
    const ClipRequest request = DefaultClip(GetParam().format);
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    const ClipFacts facts = ProbeClip(clip);
    ASSERT_EQ(int(facts.starts.size()), request.frames);
    m_player.Open(clip);
    ASSERT_EQ(Shown(), 0);
    constexpr int kStampedSteps = 20;
    for (int frame = 1; frame <= kStampedSteps; ++frame) {
        const REFERENCE_TIME position = m_player.StepFrame(1, false);
        const REFERENCE_TIME start = REFERENCE_TIME((facts.starts[frame] - facts.starts.front() + 99) / 100);
        EXPECT_EQ(Shown(), frame);
        EXPECT_EQ(position, start) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StepsByStamps,
                         ::testing::Values(StampedRow { "Flv", ClipFormat::Flv }, StampedRow { "AsfWmv", ClipFormat::AsfWmv }),
                         RowName());

double MedianMs(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class FrameStepCost : public PlayerFixture, public ::testing::Test { };

// Figures only: a step forward is one renderer step, a step back an accurate seek that
// decodes from the key frame before it.
TEST_F(FrameStepCost, OnFullHdWithLongKeyFrameIntervals)
{
    ClipRequest request;
    request.width = 1920;
    request.height = 1080;
    request.frames = 260;
    request.keyInterval = 250;
    request.audio = false;
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    m_player.Open(clip);
    constexpr int kFrom = 120;
    constexpr int kTimes = 20;
    m_player.SeekTo(kFrom * kClipFrameTime, false);
    auto timeSteps = [&](int direction) {
        std::vector<double> ms;
        for (int i = 0; i < kTimes; ++i) {
            QElapsedTimer timer;
            timer.start();
            m_player.StepFrame(direction, false);
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        return ms;
    };
    const std::vector<double> forward = timeSteps(1);
    EXPECT_EQ(Shown(), kFrom + kTimes);
    const std::vector<double> backward = timeSteps(-1);
    EXPECT_EQ(Shown(), kFrom);
    const double forwardMs = MedianMs(forward);
    const double backwardMs = MedianMs(backward);
    std::printf("1080p H.264, key frames every %d: step forward %.1f ms, back %.1f ms (medians of %d, frames %d..%d)\n",
                request.keyInterval, forwardMs, backwardMs, kTimes, kFrom, kFrom + kTimes);
    RecordProperty("forward_ms", std::to_string(forwardMs));
    RecordProperty("backward_ms", std::to_string(backwardMs));
}

} // namespace
