/*
 * Checks positions, stepping, stop position, playback rate and volume against real clips whose
 * pictures carry their own frame number. A typical test opens a clip paused, changes something,
 * calls WaitForState() and then compares ShownFrame() with the position the graph reports; without
 * the wait it could read the frame from before the change. Graph positions are in units of 100 ns
 * while the renderer's times are in nanoseconds, so the two differ by a factor of 100. Rates are
 * tested twice: on clips that can seek, and on a live source that refuses them and is slowed by a
 * clock instead.
 */
#include "tests/graph/graph_fixture.h"

#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <cstdint>
#include <vector>

namespace {

struct FormatRow {
    std::string name;
    ClipFormat format;
};

class FrameAccurateSeek : public ::testing::TestWithParam<FormatRow> { };

// Times in frames of 40 ms; fractions land between two frames and must show the earlier.
TEST_P(FrameAccurateSeek, ShowsTheFrameThatCoversTheTime)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(GetParam().format));
    EXPECT_EQ(ShownFrame(graph), 0);

    // The order jumps forward and back, with short and long distances, so a seek that only works
    // onward from the current frame fails.
    const double frames[] = { 13, 38.5, 59, 5.25, 1, 73.9, 0, 37 };
    for (const double frame : frames) {
        const REFERENCE_TIME t = REFERENCE_TIME(frame * kClipFrameTime);
        graph.SetCurrentPosition(t);
        graph.WaitForState();
        // The cast drops the fraction: 38.5 is 1540 ms, inside frame 38, which covers 1520 to 1560
        // ms. The position still reads back as the 1540 ms asked for, not as the start of the
        // frame.
        EXPECT_EQ(ShownFrame(graph), int(frame)) << "seek to frame " << frame;
        EXPECT_EQ(graph.GetCurrentPosition(), t);
    }
}

TEST_P(FrameAccurateSeek, DurationAndFrameTimeAreTheClips)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(GetParam().format));
    EXPECT_TRUE(graph.CanSeek());
    // 75 frames of 40 ms make 3 s; containers may differ from that by up to two frames, 80 ms,
    // either way.
    EXPECT_NEAR(double(graph.GetDuration()), 75.0 * kClipFrameTime, 2.0 * kClipFrameTime);
    EXPECT_EQ(VideoRendererAverageFrameTime(graph.FindVideoRenderer().Get()), GST_SECOND / kClipFps);
}

TEST_P(FrameAccurateSeek, StepsForwardFrameByFrame)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(GetParam().format));
    graph.SetCurrentPosition(37 * kClipFrameTime);
    graph.WaitForState();
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    for (int frame = 38; frame <= 41; ++frame) {
        // Read before the seek: taken afterwards, the count might already include the new frame,
        // and the wait would then look for one that never comes.
        const std::uint64_t shown = VideoRendererFrameCount(renderer.Get());
        graph.SetCurrentPosition(graph.GetCurrentPosition() + kClipFrameTime);
        ASSERT_TRUE(VideoRendererWaitForFrame(renderer.Get(), shown, 5000));
        graph.WaitForState();
        EXPECT_EQ(ShownFrame(graph), frame);
        // The steps add up from the reported position, so an error in one would carry into the
        // next. The first goes from 37 * 40 = 1480 ms to 1520 ms.
        EXPECT_EQ(graph.GetCurrentPosition(), frame * kClipFrameTime);
    }
    // Running after steps starts at the stepped-to frame.
    graph.Run();
    graph.WaitForState();
    graph.Pause();
    graph.WaitForState();
    // Only a lower bound, since playback may have moved on between Run() and Pause(). A smaller
    // number would mean that running fell back to a frame before the steps.
    EXPECT_GE(ShownFrame(graph), 41);
}

INSTANTIATE_TEST_SUITE_P(Formats, FrameAccurateSeek, ::testing::Values(
    FormatRow { "Mp4H264", ClipFormat::Mp4H264 },
    FormatRow { "AviH264Mp3", ClipFormat::AviH264Mp3 },
    FormatRow { "AviMpeg4Mp2", ClipFormat::AviMpeg4Mp2 },
    FormatRow { "MpegPs", ClipFormat::MpegPs },
    FormatRow { "WebmVp8", ClipFormat::WebmVp8 },
    FormatRow { "DvAvi", ClipFormat::DvAvi }
), RowName());

} // namespace

namespace {

TEST(ProgramStream, FirstTimeStampIsNotZero)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::MpegPs));
    const GstClockTime first = VideoRendererShownFrame(graph.FindVideoRenderer().Get()).start;
    // The seek test above therefore proves positions that count from the first frame.
    EXPECT_NE(first, GST_CLOCK_TIME_NONE);
    EXPECT_GT(first, GST_SECOND / 10);
    EXPECT_EQ(graph.GetCurrentPosition(), 0);
}

class EndSeek : public ::testing::TestWithParam<FormatRow> { };

// The end shows the last frame; after the first time it comes from the frame cache, however
// far the seeks between have moved.
TEST_P(EndSeek, ShowsTheLastFrameFromTheCacheAfterTheFirstTime)
{
    const ClipRequest request = DefaultClip(GetParam().format);
    CGraphWrapper graph;
    graph.SetFrameCacheBound(std::size_t(64) << 20);
    OpenPaused(graph, request);
    const GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    const REFERENCE_TIME duration = graph.GetDuration();
    for (const int frame : { 3, request.frames / 2, 1 }) {
        // Nanoseconds to 100 ns units: a frame starting at 120000000 ns is sought at 1200000.
        graph.SetCurrentPosition(REFERENCE_TIME(ClipFrameStart(request, frame) / 100));
        graph.WaitForState();
        ASSERT_EQ(ShownFrame(graph), frame);
        graph.SetCurrentPosition(duration);
        graph.WaitForState();
        EXPECT_EQ(ShownFrame(graph), request.frames - 1) << "after frame " << frame;
        // The round with frame 3 is the first visit to the end, so it may decode. In later rounds
        // the frame last delivered by the pipeline must differ from the one shown; equal start
        // times would mean that the end was decoded again.
        if (frame != 3) {
            EXPECT_NE(VideoRendererDeliveredFrame(renderer.Get()).start, VideoRendererShownFrame(renderer.Get()).start)
                << "decoded again after frame " << frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, EndSeek, ::testing::Values(
    FormatRow { "Mp4H264", ClipFormat::Mp4H264 },
    FormatRow { "M2tsInterlaced", ClipFormat::M2tsInterlaced }
), RowName());

class StopPosition : public ::testing::TestWithParam<FormatRow> { };

TEST_P(StopPosition, EndsOnTheFrameBeforeItWithComplete)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(GetParam().format));
    // Taken before Run(), so that the completion goes to the recorder and not to the notify
    // window.
    const int fd = graph.GetEventHandle();
    graph.SetCurrentPosition(10 * kClipFrameTime);
    graph.WaitForState();
    graph.SetStopPosition(20 * kClipFrameTime);
    graph.Run();
    EventRecorder recorder;
    ASSERT_TRUE(recorder.WaitFor(graph, fd, EC_COMPLETE));
    // The stop time is exclusive: frame 20 starts exactly on it and is not shown.
    EXPECT_EQ(ShownFrame(graph), 19);
}

INSTANTIATE_TEST_SUITE_P(Formats, StopPosition, ::testing::Values(
    FormatRow { "Mp4H264", ClipFormat::Mp4H264 },
    FormatRow { "MpegPs", ClipFormat::MpegPs }
), RowName());

// Media time that passes in `wallMs` of real time while running.
double MeasuredRate(CGraphWrapper& graph, int wallMs)
{
    // Waits for the running state first, so that start-up time does not count. The timer's own
    // reading is used because a sleep can overrun `wallMs`. If the position moves by 2500000 units
    // in 500 ms, the result is 2500000 / (500 * 10000) = 0.5. The graph is left paused.
    graph.Run();
    graph.WaitForState();
    const REFERENCE_TIME start = graph.GetCurrentPosition();
    QElapsedTimer timer;
    timer.start();
    QThread::msleep(wallMs);
    const REFERENCE_TIME end = graph.GetCurrentPosition();
    const qint64 elapsed = timer.elapsed();
    graph.Pause();
    return double(end - start) / (elapsed * 10000.0);
}

// On a clip that can seek, `readBack` equals `rate`: one thirtieth is not rounded to hundredths as
// it is on the rate clock.
struct RateRow {
    std::string name;
    double rate;
    double readBack;
};

class PlaybackRate : public ::testing::TestWithParam<RateRow> { };

TEST_P(PlaybackRate, PositionAdvancesAtTheRate)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    graph.SetRate(GetParam().rate);
    EXPECT_NEAR(graph.GetRate(), GetParam().readBack, 1e-9);
    // The margin is wide enough for a loaded machine, yet still excludes normal speed: rate 2.0
    // accepts 1.49 to 2.51, rate 0.5 accepts 0.365 to 0.635. At one thirtieth, 500 ms covers under
    // 17 ms of media, less than a frame, so the position has to advance between frames too.
    EXPECT_NEAR(MeasuredRate(graph, 500), GetParam().rate, GetParam().rate * 0.25 + 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlaybackRate, ::testing::Values(
    RateRow { "OneThirtieth", 1.0 / 30, 1.0 / 30 },
    RateRow { "OneThird", 1.0 / 3, 1.0 / 3 },
    RateRow { "Half", 0.5, 0.5 },
    RateRow { "Double", 2.0, 2.0 }
), RowName());

TEST(Rate, NormalRateOnARunningGraphKeepsItRunning)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    graph.Run();
    graph.WaitForState();
    // The rate is already 1.0; setting it again must not leave the graph paused.
    graph.SetRate(1.0);
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateRunning);
    EXPECT_EQ(graph.GetRate(), 1.0);
}

TEST(Rate, MutesAwayFromNormalAndRestoresTheVolume)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    ASSERT_TRUE(graph.SetVolume(80));
    graph.SetRate(0.5);
    EXPECT_EQ(graph.GetVolume(), 0);
    // A second change while muted: if the volume were saved again here, the 0 would replace the 80
    // and normal rate would restore silence.
    graph.SetRate(2.0);
    EXPECT_EQ(graph.GetVolume(), 0);
    graph.SetRate(1.0);
    EXPECT_EQ(graph.GetVolume(), 80);
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStatePaused) << "the state before the first change comes back";
}

struct RateStateRow {
    std::string name;
    int state; // the graph's state before the changes
    std::vector<double> rates;
};

class RateKeepsTheState : public ::testing::TestWithParam<RateStateRow> { };

// Each change comes right after a seek, while the graph still settles into it.
TEST_P(RateKeepsTheState, EvenRightAfterASeek)
{
    const RateStateRow& row = GetParam();
    CGraphWrapper graph;
    ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
    // 50 frames last 2 s, and each round seeks back to 400 ms, which leaves a running graph 1.6 s
    // of media before the end.
    request.frames = 50;
    OpenPaused(graph, request);
    graph.SetState(row.state);
    graph.WaitForState();
    for (const double rate : row.rates) {
        SCOPED_TRACE(rate);
        graph.SetCurrentPosition(10 * kClipFrameTime);
        // There is deliberately no WaitForState() after the seek, since waiting would remove the
        // case under test. The state to keep is the one set before the loop, not a passing one
        // seen during the seek.
        graph.SetRate(rate);
        graph.WaitForState();
        EXPECT_EQ(graph.GetState(), row.state);
        EXPECT_DOUBLE_EQ(graph.GetRate(), rate);
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, RateKeepsTheState, ::testing::Values(
    RateStateRow { "PausedNormal", kStatePaused, { 1.0 } },
    RateStateRow { "PausedHalfDoubleNormal", kStatePaused, { 0.5, 2.0, 1.0 } },
    RateStateRow { "RunningHalfNormal", kStateRunning, { 0.5, 1.0 } }
), RowName());

// A live source cannot seek: the graph refuses every rate but its own. Small frames, many
// a second, so that positions move in small steps.
void OpenLive(CGraphWrapper& graph)
{
    graph.ResetGraph(false);
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    g_object_set(source, "is-live", TRUE, nullptr);
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    GstCaps* caps = gst_caps_from_string("video/x-raw,width=64,height=48,framerate=100/1");
    g_object_set(format, "caps", caps, nullptr);
    // The property holds its own reference to the caps, so ours is released here.
    gst_caps_unref(caps);
    GstElement* renderer = gst_element_factory_make(kVideoRendererFactory, nullptr);
    graph.AddFilter(source, "source");
    graph.AddFilter(format, "format");
    graph.AddFilter(renderer, "renderer");
    graph.Connect(GST_OBJECT(source), format, renderer);
}

TEST(RateClock, PlaysARefusedRateAndReadsBackItsHundredths)
{
    CGraphWrapper graph;
    OpenLive(graph);

    graph.SetRate(1.0 / 3);
    EXPECT_DOUBLE_EQ(graph.GetRate(), 0.33);
    // Accepts 0.24 to 0.42, so a graph that reports 0.33 but plays on at normal speed fails.
    EXPECT_NEAR(MeasuredRate(graph, 600), 0.33, 0.09);
    graph.SetRate(1.0);
    EXPECT_EQ(graph.GetRate(), 1.0);
}

// Lower after higher, refused twice in a row, and a new clock after normal rate.
TEST(RateClock, PlaysOnAtEveryRateOfASequence)
{
    CGraphWrapper graph;
    OpenLive(graph);
    for (const double rate : { 0.5, 0.25, 1.0, 0.1 }) {
        SCOPED_TRACE(rate);
        graph.SetRate(rate);
        const GstPtr<GstElement> renderer = graph.FindVideoRenderer();
        const std::uint64_t shown = VideoRendererFrameCount(renderer.Get());
        EXPECT_NEAR(MeasuredRate(graph, 500), rate, rate * 0.3 + 0.02);
        // The position could advance with the clock while no picture arrives, so frames are
        // counted as well. At rate 0.1, 500 ms of real time is 50 ms of media, about five frames
        // at 100 a second.
        EXPECT_GT(VideoRendererFrameCount(renderer.Get()), shown) << "frames come at this rate too";
    }
}

TEST(Seeking, AStreamThatCannotSeekSaysSo)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    GstElement* source = gst_element_factory_make("appsrc", nullptr); // a stream, by default
    GstElement* renderer = gst_element_factory_make(kVideoRendererFactory, nullptr);
    graph.AddFilter(source, "source");
    graph.AddFilter(renderer, "renderer");
    graph.Connect(GST_OBJECT(source), nullptr, renderer);
    EXPECT_FALSE(graph.CanSeek());
}

// What the graph knew of one file's positions (the first frame's time, the stop, the margin
// and the last frame a program stream needs) is not carried over to the next.
TEST(Seeking, ANewFileStartsWithoutTheLastOnesPositionsAndStop)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::MpegPs));
    graph.SetCurrentPosition(74 * kClipFrameTime);
    graph.WaitForState();
    // Both leftovers would show in the second file: the old stop at frame 50 would end it on frame
    // 49 instead of 74, and the old position would show as something other than 0.
    graph.SetStopPosition(50 * kClipFrameTime);

    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    EXPECT_EQ(graph.GetCurrentPosition(), 0);
    EXPECT_EQ(ShownFrame(graph), 0);
    const int fd = graph.GetEventHandle();
    // Frame 45 lies before the old stop, so playback has to run past frame 50 to reach the last of
    // the 75 frames.
    graph.SetCurrentPosition(45 * kClipFrameTime);
    graph.WaitForState();
    EXPECT_EQ(ShownFrame(graph), 45);
    graph.Run();
    EventRecorder recorder;
    ASSERT_TRUE(recorder.WaitFor(graph, fd, EC_COMPLETE));
    EXPECT_EQ(ShownFrame(graph), 74);
}

struct VolumeRow {
    std::string name;
    int set;
    bool accepted;
    int readBack;
};

class Volume : public ::testing::TestWithParam<VolumeRow> { };

TEST_P(Volume, RoundTripsOnTheDecibelScale)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::AviH264Mp3));
    // A known volume to start from: a refused value, 101 or -1, must leave these 30 in place and
    // not be clamped to 100 or 0.
    ASSERT_TRUE(graph.SetVolume(30));
    EXPECT_EQ(graph.SetVolume(GetParam().set), GetParam().accepted);
    EXPECT_EQ(graph.GetVolume(), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Table, Volume, ::testing::Values(
    VolumeRow { "Full", 100, true, 100 },
    VolumeRow { "Half", 50, true, 50 },
    VolumeRow { "Eighty", 80, true, 80 },
    VolumeRow { "Silence", 0, true, 0 },
    VolumeRow { "AboveRange", 101, false, 30 },
    VolumeRow { "BelowRange", -1, false, 30 }
), RowName());

TEST(Volume, FullVolumeIsZeroDecibels)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::AviH264Mp3));
    ASSERT_TRUE(graph.SetVolume(100));
    double linear = 0;
    // gst_bin_get_by_name() returns a reference of its own, which Adopt() takes over without
    // adding another.
    GstPtr<GstElement> volume = GstPtr<GstElement>::Adopt(gst_bin_get_by_name(graph.GetGraphBuilder().Get(), "audio-volume"));
    g_object_get(volume.Get(), "volume", &linear, nullptr);
    // 0 dB is a factor of 10^(0/20) = 1. `linear` starts at 0, so a property that was never read
    // cannot pass.
    EXPECT_DOUBLE_EQ(linear, 1.0);
}

TEST(Volume, VideoOnlyGraphHasNone)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::DvAvi));
    // -1 means that there is no volume to read, as distinct from 0, which is silence on a graph
    // with sound.
    EXPECT_EQ(graph.GetVolume(), -1);
    EXPECT_FALSE(graph.SetVolume(50));
}

} // namespace
