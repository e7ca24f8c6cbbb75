// The renderer element on its own: the waits for its frames, and its dropping of the frames
// before a seek's target, driven as a demuxer drives it (flushes that carry the seek's
// sequence number, then the frames from the keyframe on).

#include "platform/video/video_renderer.h"
#include "tests/row_name.h"

#include <gst/gst.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>
#include <vector>

namespace {

constexpr GstClockTime kFrameTime = 40 * GST_MSECOND;

// The renderer alone in a pipeline, fed from a pad of the test's; it renders at once, without
// waiting for the clock, and the pipeline takes it back to playing after each flush.
class RendererFeed {
public:
    RendererFeed()
    {
        EXPECT_TRUE(RegisterVideoRenderer());
        m_pipeline = gst_pipeline_new(nullptr);
        m_renderer = gst_element_factory_make(kVideoRendererFactory, nullptr);
        gst_bin_add(GST_BIN(m_pipeline), m_renderer);
        g_object_set(m_renderer, "sync", FALSE, nullptr);
        m_source = gst_pad_new("src", GST_PAD_SRC);
        GstPad* sink = gst_element_get_static_pad(m_renderer, "sink");
        EXPECT_EQ(gst_pad_link(m_source, sink), GST_PAD_LINK_OK);
        gst_object_unref(sink);
        gst_pad_set_active(m_source, TRUE);
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
        gst_pad_push_event(m_source, gst_event_new_stream_start("frames"));
        GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx,width=4,height=4,framerate=25/1");
        gst_pad_push_event(m_source, gst_event_new_caps(caps));
        gst_caps_unref(caps);
        PushSegment();
    }
    ~RendererFeed()
    {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_pad_set_active(m_source, FALSE);
        gst_object_unref(m_source);
        gst_object_unref(m_pipeline);
    }
    RendererFeed(const RendererFeed&) = delete;
    RendererFeed& operator=(const RendererFeed&) = delete;

    GstElement* Renderer() const { return m_renderer; }

    void Flush(guint32 seqnum)
    {
        GstEvent* start = gst_event_new_flush_start();
        gst_event_set_seqnum(start, seqnum);
        gst_pad_push_event(m_source, start);
        GstEvent* stop = gst_event_new_flush_stop(TRUE);
        gst_event_set_seqnum(stop, seqnum);
        gst_pad_push_event(m_source, stop);
        PushSegment();
    }

    // Frames 0 .. count - 1 of the stream.
    void PushFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            GstBuffer* buffer = gst_buffer_new_and_alloc(4 * 4 * 4);
            GST_BUFFER_PTS(buffer) = frame * kFrameTime;
            GST_BUFFER_DURATION(buffer) = kFrameTime;
            EXPECT_EQ(gst_pad_push(m_source, buffer), GST_FLOW_OK);
        }
    }

    void PushFrame(GstClockTime start, GstClockTime duration)
    {
        GstBuffer* buffer = gst_buffer_new_and_alloc(4 * 4 * 4);
        GST_BUFFER_PTS(buffer) = start;
        GST_BUFFER_DURATION(buffer) = duration;
        EXPECT_EQ(gst_pad_push(m_source, buffer), GST_FLOW_OK);
    }

    void PushEnd() { gst_pad_push_event(m_source, gst_event_new_eos()); }

    GstClockTime Shown() const { return VideoRendererShownFrame(m_renderer).start; }

private:
    void PushSegment()
    {
        GstSegment segment;
        gst_segment_init(&segment, GST_FORMAT_TIME);
        gst_pad_push_event(m_source, gst_event_new_segment(&segment));
    }

    GstElement* m_pipeline = nullptr;
    GstElement* m_renderer = nullptr; // owned by the pipeline
    GstPad* m_source = nullptr;
};

// The window's frame watcher must stop at once when the window lets the renderer go.
TEST(VideoRendererWaits, AnInterruptEndsAWaitWithoutAFrame)
{
    RendererFeed feed;
    const std::uint64_t count = VideoRendererFrameCount(feed.Renderer());
    std::atomic<bool> done = false;
    bool shown = true;
    QElapsedTimer timer;
    timer.start();
    std::thread waiter([&] {
        shown = VideoRendererWaitForFrame(feed.Renderer(), count, 60000);
        done = true;
    });
    // Again and again, as the waiter may not be waiting yet.
    while (!done) {
        VideoRendererInterruptWaits(feed.Renderer());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    waiter.join();
    EXPECT_FALSE(shown);
    EXPECT_LT(timer.elapsed(), 30000);
}

// A pipeline hands a seek to each of its sinks, and a demuxer that acts on every copy flushes
// again after frames of the first flush went through.
TEST(VideoRendererDropping, EveryFlushOfTheSeekDropsTheEarlyFramesAgain)
{
    RendererFeed feed;
    const guint32 seek = gst_util_seqnum_next();
    VideoRendererDropUntil(feed.Renderer(), 2 * kFrameTime + kFrameTime / 2);
    feed.Flush(seek);
    feed.PushFrames(3);
    // Frame 2 covers the time only if nothing starts after it before the time: the end of
    // the stream says so.
    feed.PushEnd();
    EXPECT_EQ(feed.Shown(), 2 * kFrameTime);
    const std::uint64_t shown = VideoRendererFrameCount(feed.Renderer());

    feed.Flush(seek);
    feed.PushFrames(2);
    EXPECT_EQ(VideoRendererFrameCount(feed.Renderer()), shown);
    EXPECT_EQ(feed.Shown(), 2 * kFrameTime);

    // The flush of another seek ends the dropping, though no frame has passed since.
    feed.Flush(gst_util_seqnum_next());
    feed.PushFrames(1);
    EXPECT_EQ(feed.Shown(), 0u);
}

struct CoverRow {
    const char* name;
    GstClockTime target;
    int first; // the first frame let through
};

class VideoRendererCover : public ::testing::TestWithParam<CoverRow> { };

// Millisecond stamps 33 and 34 ms apart, each frame given the nominal 40 ms of a default
// rate: the first frame let through is the latest to start at or before the time, whatever
// its length says; the ones after it follow (the feed plays).
TEST_P(VideoRendererCover, IsTheLatestFrameToStartByTheStamps)
{
    constexpr GstClockTime kStarts[] = { 0, 33 * GST_MSECOND, 67 * GST_MSECOND, 100 * GST_MSECOND };
    constexpr int kFrames = int(std::size(kStarts));
    RendererFeed feed;
    VideoRendererDropUntil(feed.Renderer(), GetParam().target);
    feed.Flush(gst_util_seqnum_next());
    const std::uint64_t before = VideoRendererFrameCount(feed.Renderer());
    for (const GstClockTime start : kStarts)
        feed.PushFrame(start, 40 * GST_MSECOND);
    feed.PushEnd();
    // The first frame after the flush is shown twice: prerolled, then rendered.
    EXPECT_EQ(VideoRendererFrameCount(feed.Renderer()) - before, std::uint64_t(kFrames - GetParam().first + 1));
    EXPECT_EQ(feed.Shown(), kStarts[kFrames - 1]);
}

INSTANTIATE_TEST_SUITE_P(Targets, VideoRendererCover, ::testing::Values(
    CoverRow { "AtAStart", 67 * GST_MSECOND, 2 },
    CoverRow { "JustBeforeAStart", 67 * GST_MSECOND - 1, 1 },
    CoverRow { "InsideTheNominalLengthOfTheOneBefore", 70 * GST_MSECOND, 2 },
    CoverRow { "InTheLastFrame", 120 * GST_MSECOND, 3 },
    CoverRow { "PastTheEnd", 10 * GST_SECOND, 3 }
), RowName());

struct GridRow {
    const char* name;
    bool grid;                   // the stream keeps to 25 frames a second from 0
    std::vector<GstClockTime> starts; // pushed, each lasting `length`, with no end of stream after them
    GstClockTime length;
    GstClockTime target;
    GstClockTime shown;          // NONE: nothing passed yet
    GstClockTime next;
};

class VideoRendererGrid : public ::testing::TestWithParam<GridRow> { };

// Where the grid says where the next frame starts, the frame covering the target passes
// without waiting for that frame; elsewhere it waits.
TEST_P(VideoRendererGrid, LetsTheCoveringFrameGoWithoutTheNext)
{
    const GridRow& row = GetParam();
    RendererFeed feed;
    VideoRendererDropUntil(feed.Renderer(), row.target, true, row.grid ? FrameGrid { 0, { 25, 1 } } : FrameGrid());
    feed.Flush(gst_util_seqnum_next());
    const std::uint64_t before = VideoRendererFrameCount(feed.Renderer());
    for (const GstClockTime start : row.starts)
        feed.PushFrame(start, row.length);
    if (row.shown == GST_CLOCK_TIME_NONE) {
        EXPECT_EQ(VideoRendererFrameCount(feed.Renderer()), before);
        return;
    }
    const VideoFrameTimes shown = VideoRendererShownFrame(feed.Renderer());
    EXPECT_EQ(shown.start, row.shown);
    EXPECT_EQ(shown.next, row.next);
}

constexpr GstClockTime kMs = GST_MSECOND;
constexpr GstClockTime kNone = GST_CLOCK_TIME_NONE;

INSTANTIATE_TEST_SUITE_P(Streams, VideoRendererGrid, ::testing::Values(
    GridRow { "OnTheGrid", true, { 0, 40 * kMs, 80 * kMs }, 40 * kMs, 90 * kMs, 80 * kMs, 120 * kMs },
    GridRow { "AtTheLastNanosecondOfAFrame", true, { 0, 40 * kMs }, 40 * kMs, 80 * kMs - 1, 40 * kMs, 80 * kMs },
    GridRow { "NoGridWaits", false, { 0, 40 * kMs, 80 * kMs }, 40 * kMs, 90 * kMs, kNone, kNone },
    GridRow { "AFrameOffTheGridWaits", true, { 0, 33 * kMs, 67 * kMs }, 40 * kMs, 90 * kMs, kNone, kNone },
    // Double rate, paused: a frame's first field stands for it; the next picture is the next frame's.
    GridRow { "AFirstFieldForItsFrame", true, { 0, 40 * kMs }, 20 * kMs, 70 * kMs, 40 * kMs, 80 * kMs },
    GridRow { "ASecondField", true, { 0, 20 * kMs, 40 * kMs, 60 * kMs }, 20 * kMs, 70 * kMs, 60 * kMs, 80 * kMs }
), RowName());

} // namespace
