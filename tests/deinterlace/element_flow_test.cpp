// Frames through the deinterlace element in real pipelines: which outputs each input frame
// gets, which field each shows, and their times, flags and frame rates.

#include "tests/deinterlace/field_pipeline.h"

#include <gst/base/gstbasetransform.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr GstClockTime kMs = GST_MSECOND;
constexpr GstClockTime kNone = GST_CLOCK_TIME_NONE;

// One expected picture: the input frame it was made from, the field whose rows it shows, and its
// times in nanoseconds.
struct Expected {
    int frame;
    RowsShown rows;
    GstClockTime pts;
    GstClockTime duration;
};

// Lists all outputs on one line for failure messages, with times in whole milliseconds. A missing
// time is printed as -1.
std::string Describe(const std::vector<FieldOutput>& outputs)
{
    std::ostringstream text;
    for (const FieldOutput& o : outputs) {
        text << "[frame " << o.frame << " " << RowsName(o.rows) << " " << (o.pts == kNone ? -1 : gint64(o.pts / kMs))
             << "+" << (o.duration == kNone ? -1 : gint64(o.duration / kMs)) << " ms] ";
    }
    return text.str();
}

// A wrong number of outputs ends this helper before anything is indexed, but the calling test goes
// on after it. Each failed comparison prints the complete list, because an output too many or too
// early shifts everything behind it.
void ExpectOutputs(const std::vector<FieldOutput>& outputs, const std::vector<Expected>& expected)
{
    ASSERT_EQ(outputs.size(), expected.size()) << Describe(outputs);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(outputs[i].frame, expected[i].frame) << "output " << i << ": " << Describe(outputs);
        EXPECT_EQ(outputs[i].rows, expected[i].rows) << "output " << i << ": " << Describe(outputs);
        EXPECT_EQ(outputs[i].pts, expected[i].pts) << "output " << i << ": " << Describe(outputs);
        EXPECT_EQ(outputs[i].duration, expected[i].duration) << "output " << i << ": " << Describe(outputs);
    }
}

// Derives the time from the frame number, so frame 2 starts at 80 ms and a later call with the
// next number carries on without a gap. A refused frame ends the helper, not the test that called
// it.
void PushFrames(FieldPipeline& pipeline, int first, int count)
{
    for (int frame = first; frame < first + count; ++frame)
        ASSERT_TRUE(pipeline.Push(frame, GstClockTime(frame) * kFrameTime));
}

using RowsShown::Copy;
using RowsShown::Even;
using RowsShown::Odd;

// Method 0 copies, 1 shows the odd rows and 2 the even ones. Methods 3 and 4 give two pictures per
// frame, odd first and even first, each lasting half of the frame's 40 ms.
struct MethodCase {
    int method;
    std::vector<Expected> outputs;
};

// The method is requested before the connection, which is made for it: it is in force from the
// first frame on.
const MethodCase kMethodCases[] = {
    { 0, { { 0, Copy, 0, 40 * kMs }, { 1, Copy, 40 * kMs, 40 * kMs }, { 2, Copy, 80 * kMs, 40 * kMs } } },
    { 1, { { 0, Odd, 0, 40 * kMs }, { 1, Odd, 40 * kMs, 40 * kMs }, { 2, Odd, 80 * kMs, 40 * kMs } } },
    { 2, { { 0, Even, 0, 40 * kMs }, { 1, Even, 40 * kMs, 40 * kMs }, { 2, Even, 80 * kMs, 40 * kMs } } },
    { 3,
        { { 0, Odd, 0, 20 * kMs }, { 0, Even, 20 * kMs, 20 * kMs }, { 1, Odd, 40 * kMs, 20 * kMs },
            { 1, Even, 60 * kMs, 20 * kMs }, { 2, Odd, 80 * kMs, 20 * kMs }, { 2, Even, 100 * kMs, 20 * kMs } } },
    { 4,
        { { 0, Even, 0, 20 * kMs }, { 0, Odd, 20 * kMs, 20 * kMs }, { 1, Even, 40 * kMs, 20 * kMs },
            { 1, Odd, 60 * kMs, 20 * kMs }, { 2, Even, 80 * kMs, 20 * kMs }, { 2, Odd, 100 * kMs, 20 * kMs } } },
};

TEST(DeInterlaceFlow, EachMethodWhilePlaying)
{
    for (const MethodCase& c : kMethodCases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method);
        FieldPipeline pipeline;
        // Has to come before Play. Requested later, a switch between single and double rate goes
        // through a frame of transition, as the switch tests below show.
        ASSERT_EQ(pipeline.Config()->SetMethod(c.method), S_OK);
        pipeline.Play();
        PushFrames(pipeline, 0, 3);
        ASSERT_TRUE(pipeline.Finish());
        ExpectOutputs(pipeline.Outputs(), c.outputs);
    }
}

TEST(DeInterlaceFlow, NewElementPassesFramesUnchanged)
{
    // No method is set here, so this pins down the default: method 0, with the times left as they
    // are.
    FieldPipeline pipeline;
    pipeline.Play();
    PushFrames(pipeline, 0, 2);
    ASSERT_TRUE(pipeline.Finish());
    ExpectOutputs(pipeline.Outputs(), { { 0, Copy, 0, 40 * kMs }, { 1, Copy, 40 * kMs, 40 * kMs } });
}

// Frame steps while paused: each step shows the first field of the next frame, never the
// second field of the frame before.
TEST(DeInterlaceFlow, PausedFramesGiveOnlyTheirFirstField)
{
    FieldPipeline pipeline;
    ASSERT_EQ(pipeline.Config()->SetMethod(3), S_OK);
    pipeline.Pause();
    // The first frame fills the paused sink, and the others are there for the steps to move on to.
    PushFrames(pipeline, 0, 4);
    ASSERT_TRUE(pipeline.WaitForOutputs(1));
    for (std::size_t step = 1; step <= 2; ++step) {
        // Asks the sink to move on by one buffer at normal speed, flushing what it holds. If the
        // second field had been sent too, the step would land on the even rows of the same frame.
        ASSERT_TRUE(gst_element_send_event(pipeline.Pipeline(), gst_event_new_step(GST_FORMAT_BUFFERS, 1, 1.0, TRUE, FALSE)));
        // A step finishes asynchronously; the next one must not be sent before this one has shown
        // its picture.
        ASSERT_TRUE(pipeline.WaitForOutputs(1 + step));
    }
    const std::vector<FieldOutput> outputs = pipeline.Outputs();
    // At least three, because the checks below read the first three entries.
    ASSERT_GE(outputs.size(), 3u) << Describe(outputs);
    EXPECT_EQ(outputs[0].frame, 0);
    EXPECT_EQ(outputs[0].rows, Odd);
    EXPECT_EQ(outputs[1].frame, 1);
    EXPECT_EQ(outputs[1].rows, Odd);
    EXPECT_EQ(outputs[2].frame, 2) << Describe(outputs);
    EXPECT_EQ(outputs[2].rows, Odd) << Describe(outputs);
}


TEST(DeInterlaceFlow, FrameWithoutDurationKeepsItsTimesInBothFields)
{
    FieldPipeline pipeline;
    ASSERT_EQ(pipeline.Config()->SetMethod(3), S_OK);
    pipeline.Play();
    ASSERT_TRUE(pipeline.Push(0, 0));
    // Without a duration there is no half to move the second field by, so both fields get 40 ms as
    // their start and no duration. Frame 0 has one and is split as usual.
    ASSERT_TRUE(pipeline.Push(1, 40 * kMs, kNone));
    ASSERT_TRUE(pipeline.Finish());
    ExpectOutputs(pipeline.Outputs(),
        { { 0, Odd, 0, 20 * kMs }, { 0, Even, 20 * kMs, 20 * kMs }, { 1, Odd, 40 * kMs, kNone }, { 1, Even, 40 * kMs, kNone } });
}

TEST(DeInterlaceFlow, FlagsReachBothFieldsAndGapsPassUntouched)
{
    FieldPipeline pipeline;
    ASSERT_EQ(pipeline.Config()->SetMethod(3), S_OK);
    pipeline.Play();
    ASSERT_TRUE(pipeline.Push(0, 0));
    const guint carried = GST_BUFFER_FLAG_DELTA_UNIT | GST_BUFFER_FLAG_DISCONT | GST_BUFFER_FLAG_DECODE_ONLY;
    ASSERT_TRUE(pipeline.Push(1, 40 * kMs, kFrameTime, carried));
    // A gap carries no picture to split, so even at the double rate it comes out once, with its
    // full 40 ms.
    ASSERT_TRUE(pipeline.Push(2, 80 * kMs, kFrameTime, GST_BUFFER_FLAG_GAP));
    ASSERT_TRUE(pipeline.Push(3, 120 * kMs));
    ASSERT_TRUE(pipeline.Finish());
    const std::vector<FieldOutput> outputs = pipeline.Outputs();
    ExpectOutputs(outputs,
        { { 0, Odd, 0, 20 * kMs }, { 0, Even, 20 * kMs, 20 * kMs }, { 1, Odd, 40 * kMs, 20 * kMs },
            { 1, Even, 60 * kMs, 20 * kMs }, { 2, Copy, 80 * kMs, 40 * kMs }, { 3, Odd, 120 * kMs, 20 * kMs },
            { 3, Even, 140 * kMs, 20 * kMs } });
    // Outputs 2 and 3 are the two fields of frame 1. Comparing with the whole mask requires all
    // three flags, not just one of them.
    EXPECT_EQ(outputs[2].flags & carried, carried);
    EXPECT_EQ(outputs[3].flags & carried, carried);
    EXPECT_TRUE(outputs[4].flags & GST_BUFFER_FLAG_GAP);
    // Output 5 is the first field of frame 3, pushed without flags. Flags left over from frame 1
    // in a reused buffer would show here.
    EXPECT_FALSE(outputs[5].flags & GST_BUFFER_FLAG_DELTA_UNIT);
}

TEST(DeInterlaceFlow, SwitchFromSingleToDoubleRate)
{
    FieldPipeline pipeline;
    ASSERT_EQ(pipeline.Config()->SetMethod(1), S_OK);
    pipeline.Play();
    PushFrames(pipeline, 0, 1);
    // Makes sure frame 0 is finished under method 1; otherwise the request could overtake it.
    ASSERT_TRUE(pipeline.WaitForOutputs(1));
    ASSERT_EQ(pipeline.Config()->SetMethod(3), S_OK);
    PushFrames(pipeline, 1, 2);
    ASSERT_TRUE(pipeline.Finish());
    const std::vector<FieldOutput> outputs = pipeline.Outputs();
    // Frame 1 is the transition: it already has the caps of 50 frames a second, but comes out
    // once, with its even rows and the full 40 ms. Frame 2 is the first to be split.
    ExpectOutputs(outputs,
        { { 0, Odd, 0, 40 * kMs }, { 1, Even, 40 * kMs, 40 * kMs }, { 2, Odd, 80 * kMs, 20 * kMs },
            { 2, Even, 100 * kMs, 20 * kMs } });
    const int rates[] = { 25, 50, 50, 50 };
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(outputs[i].fpsN, rates[i]) << "output " << i;
        EXPECT_EQ(outputs[i].fpsD, 1) << "output " << i;
    }
}

TEST(DeInterlaceFlow, SwitchFromDoubleToSingleRate)
{
    FieldPipeline pipeline;
    ASSERT_EQ(pipeline.Config()->SetMethod(3), S_OK);
    pipeline.Play();
    PushFrames(pipeline, 0, 2);
    // Both fields of both frames must be out before the method changes, or the switch could fall
    // within frame 1.
    ASSERT_TRUE(pipeline.WaitForOutputs(4));
    ASSERT_EQ(pipeline.Config()->SetMethod(1), S_OK);
    PushFrames(pipeline, 2, 2);
    ASSERT_TRUE(pipeline.Finish());
    const std::vector<FieldOutput> outputs = pipeline.Outputs();
    // Frame 2 is the transition here. It still fills two slots of 20 ms, but shows the odd rows in
    // both and already carries the caps of 25 frames a second. Frame 3 is the first to come out
    // once, for 40 ms.
    ExpectOutputs(outputs,
        { { 0, Odd, 0, 20 * kMs }, { 0, Even, 20 * kMs, 20 * kMs }, { 1, Odd, 40 * kMs, 20 * kMs },
            { 1, Even, 60 * kMs, 20 * kMs }, { 2, Odd, 80 * kMs, 20 * kMs }, { 2, Odd, 100 * kMs, 20 * kMs },
            { 3, Odd, 120 * kMs, 40 * kMs } });
    const int rates[] = { 50, 50, 50, 50, 25, 25, 25 };
    for (std::size_t i = 0; i < outputs.size(); ++i)
        EXPECT_EQ(outputs[i].fpsN, rates[i]) << "output " << i;
}

// The renderer keeps the last picture it showed; the second field of a frame needs a buffer of
// its own meanwhile.
TEST(DeInterlaceFlow, OutputPoolHoldsAtLeastTwoBuffers)
{
    FieldPipeline pipeline;
    ASSERT_EQ(pipeline.Config()->SetMethod(3), S_OK);
    pipeline.Play();
    PushFrames(pipeline, 0, 2);
    // The third output is the first field of frame 1. By then the caps are negotiated and the pool
    // exists.
    ASSERT_TRUE(pipeline.WaitForOutputs(3));
    GstBufferPool* pool = gst_base_transform_get_buffer_pool(GST_BASE_TRANSFORM(pipeline.Element()));
    ASSERT_TRUE(pool);
    // This is a copy of the pool's settings that belongs to the caller, hence the free below.
    GstStructure* config = gst_buffer_pool_get_config(pool);
    guint size = 0;
    guint min = 0;
    guint max = 0;
    ASSERT_TRUE(gst_buffer_pool_config_get_params(config, nullptr, &size, &min, &max));
    EXPECT_GE(min, 2u);
    // A maximum of 0 means no limit; any other has to leave room for both buffers.
    EXPECT_TRUE(max == 0 || max >= 2);
    gst_structure_free(config);
    gst_object_unref(pool);
}

// A start at exactly 60 ms belongs to the second field, which runs from 60 to 80 ms, so the odd
// field is left out. At 50 ms the odd field is still running and both are kept.
struct SegmentCase {
    GstClockTime start;
    std::vector<Expected> outputs; // of the frame at 40 ms, the first after the seek
};

// 500000 and 600000 in 100-ns units: a segment start in the first or the second half of the
// frame from 40 to 80 ms; before that frame (a seek that starts early), the whole frame
// follows it, though 25 ms lies in the second half of a frame time counted from zero.
const SegmentCase kSegmentCases[] = {
    { 50 * kMs, { { 1, Odd, 40 * kMs, 20 * kMs }, { 1, Even, 60 * kMs, 20 * kMs } } },
    { 60 * kMs, { { 1, Even, 60 * kMs, 20 * kMs } } },
    { 25 * kMs, { { 1, Odd, 40 * kMs, 20 * kMs }, { 1, Even, 60 * kMs, 20 * kMs } } },
};

TEST(DeInterlaceFlow, NewSegmentStartsWithTheFieldHoldingItsStart)
{
    for (const SegmentCase& c : kSegmentCases) {
        SCOPED_TRACE(testing::Message() << "segment start " << c.start / kMs << " ms");
        FieldPipeline pipeline;
        ASSERT_EQ(pipeline.Config()->SetMethod(3), S_OK);
        pipeline.Play();
        PushFrames(pipeline, 0, 1);
        // Waits for both fields of frame 0, so that the seek cannot drop one and the two outputs
        // erased below are exactly these.
        ASSERT_TRUE(pipeline.WaitForOutputs(2));
        ASSERT_TRUE(pipeline.Seek(c.start));
        // These are the frames at 40 and 80 ms. The times stay the same for every start, so the
        // segment alone decides what is left out.
        PushFrames(pipeline, 1, 2);
        ASSERT_TRUE(pipeline.Finish());
        std::vector<FieldOutput> outputs = pipeline.Outputs();
        outputs.erase(outputs.begin(), outputs.begin() + 2);
        std::vector<Expected> expected = c.outputs;
        // The start affects just the frame that holds it; frame 2 gives both its fields in each
        // case.
        expected.push_back({ 2, Odd, 80 * kMs, 20 * kMs });
        expected.push_back({ 2, Even, 100 * kMs, 20 * kMs });
        ExpectOutputs(outputs, expected);
    }
}

// The element leaving a running graph: its output is shut down while a frame that needs new
// output caps (a switch of rate) is on its way in. That frame goes as flushing; a
// not-negotiated return would make the demuxer stop the whole graph with an error.
TEST(DeInterlaceFlow, NewCapsWhileTheOutputShutsDownAreFlushingNotAnError)
{
    RegisterDeInterlaceElement();
    GstElement* element = gst_element_factory_make("brantlowdeinterlace", nullptr);
    ASSERT_TRUE(element);
    gst_object_ref_sink(element);
    // Two bare pads take the place of a pipeline. Frames are then pushed on this thread, and the
    // flow result that a demuxer would see comes straight back from gst_pad_push.
    GstPad* feed = gst_pad_new("feed", GST_PAD_SRC);
    GstPad* drain = gst_pad_new("drain", GST_PAD_SINK);
    // A chain function owns the buffer it receives and has to release it.
    gst_pad_set_chain_function(drain, [](GstPad*, GstObject*, GstBuffer* buffer) {
        gst_buffer_unref(buffer);
        return GST_FLOW_OK;
    });
    GstPad* input = gst_element_get_static_pad(element, "sink");
    GstPad* output = gst_element_get_static_pad(element, "src");
    ASSERT_EQ(gst_pad_link(feed, input), GST_PAD_LINK_OK);
    ASSERT_EQ(gst_pad_link(output, drain), GST_PAD_LINK_OK);
    // These pads belong to no element, so no state change activates them; the element's own pads
    // are activated when it goes to PLAYING.
    gst_pad_set_active(feed, TRUE);
    gst_pad_set_active(drain, TRUE);
    ComPtr<IDeInterlaceConfig> config = QueryDeInterlaceConfig(element);
    ASSERT_EQ(config->SetMethod(1), S_OK);
    ASSERT_EQ(gst_element_set_state(element, GST_STATE_PLAYING), GST_STATE_CHANGE_SUCCESS);

    // GStreamer expects this order ahead of the first buffer: stream start, caps, then segment.
    gst_pad_push_event(feed, gst_event_new_stream_start("frames"));
    GstCaps* caps = gst_caps_from_string("video/x-raw, format=BGRx, width=8, height=8, framerate=25/1");
    gst_pad_push_event(feed, gst_event_new_caps(caps));
    gst_caps_unref(caps);
    GstSegment segment;
    gst_segment_init(&segment, GST_FORMAT_TIME);
    gst_pad_push_event(feed, gst_event_new_segment(&segment));
    // Makes one frame of 8 * 8 pixels at 4 bytes, 256 bytes in all, matching the caps above. The
    // push that follows takes over the buffer, so it is not released here.
    const auto frame = [](GstClockTime pts) {
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 8 * 8 * 4, nullptr);
        gst_buffer_memset(buffer, 0, 0x40, 8 * 8 * 4);
        GST_BUFFER_PTS(buffer) = pts;
        GST_BUFFER_DURATION(buffer) = kFrameTime;
        return buffer;
    };
    // This frame sets up the output caps for the single rate; without it the next one would be a
    // first negotiation and not a switch.
    EXPECT_EQ(gst_pad_push(feed, frame(0)), GST_FLOW_OK);

    // The order matters: the double rate makes the next frame need new output caps, and
    // deactivating the output pad then makes it refuse them as flushing.
    ASSERT_EQ(config->SetMethod(3), S_OK);
    gst_pad_set_active(output, FALSE);
    EXPECT_EQ(gst_pad_push(feed, frame(kFrameTime)), GST_FLOW_FLUSHING);

    // The element has to be in the NULL state before its last reference is dropped, and the
    // interface holds one of those references.
    gst_element_set_state(element, GST_STATE_NULL);
    config.Reset();
    gst_object_unref(input);
    gst_object_unref(output);
    gst_object_unref(feed);
    gst_object_unref(drain);
    gst_object_unref(element);
}

} // namespace
