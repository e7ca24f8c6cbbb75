/*
 * Builds and rebuilds graphs through CGraphWrapper and checks the links, converters, states and
 * positions that result. Small graphs of test sources and sinks cover connecting and its refusals,
 * while opened clips cover changes to a graph that already shows a frame. Such a change follows a
 * fixed order: stop and wait, note the neighbours, disconnect, relink, then restore state and
 * position. The wait matters because state changes finish later than the call that asks for them.
 * The last tests cover shared ownership by reference count and what each operation does when there
 * is no graph.
 */
#include "tests/graph/graph_fixture.h"

#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "tests/row_name.h"

#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

// Returns a floating reference: the bin that the element is added to takes it over, and an element
// that joins no graph has to be adopted by its test. Null if the factory is not installed.
GstElement* Make(const char* factory) { return gst_element_factory_make(factory, nullptr); }

TEST(ResetGraph, CreatesKeepsOrReplacesTheGraph)
{
    CGraphWrapper graph;
    EXPECT_FALSE(graph.HasGraph());
    EXPECT_TRUE(graph.ResetGraph(false)); // no graph yet: one is made
    ASSERT_TRUE(graph.HasGraph());
    // Kept to prove by address that an empty graph is the same one after an unforced reset.
    GstBin* first = graph.GetGraphBuilder().Get();
    EXPECT_FALSE(graph.ResetGraph(false)); // empty: kept as it is
    EXPECT_EQ(graph.GetGraphBuilder().Get(), first);
    EXPECT_TRUE(graph.ResetGraph(true)); // forced: always new
    EXPECT_TRUE(graph.IsGraphEmpty());

    graph.AddFilter(Make("identity"), "filter");
    EXPECT_FALSE(graph.IsGraphEmpty());
    EXPECT_TRUE(graph.ResetGraph(false)); // used: replaced by an empty one
    EXPECT_TRUE(graph.IsGraphEmpty());
    graph.CloseGraph();
    EXPECT_FALSE(graph.HasGraph());
}

TEST(GraphState, ReportsZeroWhileAChangeIsInProgress)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    EXPECT_EQ(graph.GetState(), kStateStopped);
    // A sink without data never completes its pause.
    graph.AddFilter(Make("fakesink"), "sink");
    // No WaitForState here: the pause would complete with the sink's first buffer, and no source
    // delivers one.
    graph.Pause();
    EXPECT_EQ(graph.GetState(), kStateChanging);
}

TEST(GraphState, SetStateChangesOnlyWhatDiffersAndStopKeepsThePosition)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    EXPECT_EQ(graph.GetState(), kStatePaused);
    graph.SetCurrentPosition(30 * kClipFrameTime);
    graph.WaitForState();
    // Asks for the state the graph is already in, so frame 30 must stay on show without any seek
    // or wait.
    graph.SetState(kStatePaused);
    EXPECT_EQ(graph.GetState(), kStatePaused);
    EXPECT_EQ(ShownFrame(graph), 30);

    graph.SetState(kStateRunning);
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateRunning);
    // A target of 0 stops the graph, as the check below on kStateStopped shows.
    graph.SetState(0);
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateStopped);
    const REFERENCE_TIME stoppedAt = graph.GetCurrentPosition();
    EXPECT_GE(stoppedAt, 30 * kClipFrameTime);
    // Read a second time to prove that the position stands still once the graph has stopped.
    EXPECT_EQ(graph.GetCurrentPosition(), stoppedAt);
}

TEST(Pins, FindPinSkipsConnectedPinsAndFindConnectedFilterNeedsAConnection)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    GstElement* source = Make("videotestsrc");
    GstElement* renderer = Make(kVideoRendererFactory);
    graph.AddFilter(source, "source");
    graph.AddFilter(renderer, "renderer");
    EXPECT_EQ(graph.FindVideoRenderer().Get(), renderer);
    // The two searches complement each other: an unconnected pin is found by FindPin and gives no
    // neighbour, and after the link below it is the other way round.
    EXPECT_FALSE(graph.FindConnectedFilter(renderer, PINDIR_INPUT));
    EXPECT_TRUE(graph.FindPin(renderer, PINDIR_INPUT));
    EXPECT_FALSE(graph.FindPin(renderer, PINDIR_OUTPUT));
    EXPECT_FALSE(graph.FindPin(nullptr, PINDIR_INPUT));

    graph.Connect(GST_OBJECT(source), nullptr, renderer);
    EXPECT_FALSE(graph.FindPin(renderer, PINDIR_INPUT));
    EXPECT_FALSE(graph.FindPin(source, PINDIR_OUTPUT));
    EXPECT_EQ(graph.FindConnectedFilter(renderer, PINDIR_INPUT).Get(), source);
    EXPECT_EQ(graph.FindConnectedFilter(source, PINDIR_OUTPUT).Get(), renderer);

    // Breaking the link from the renderer's side must free the source's output as well.
    graph.DisconnectPins(renderer, PINDIR_INPUT);
    EXPECT_TRUE(graph.FindPin(source, PINDIR_OUTPUT));
    EXPECT_FALSE(graph.FindConnectedFilter(renderer, PINDIR_INPUT));
}

struct UnreachableRow {
    std::string name;
    const char* from;
    const char* through;
    const char* throughCaps; // null: none set
    const char* to;
};

class ConnectThrough : public ::testing::TestWithParam<UnreachableRow> { };

// Also where the link from `through` to `to` needed a converter of its own.
TEST_P(ConnectThrough, AThroughFilterThatCannotBeReachedLeavesNothingConnected)
{
    const UnreachableRow& row = GetParam();
    CGraphWrapper graph;
    graph.ResetGraph(false);
    GstElement* source = Make(row.from);
    GstElement* through = Make(row.through);
    if (row.throughCaps) {
        GstCaps* caps = gst_caps_from_string(row.throughCaps);
        g_object_set(through, "caps", caps, nullptr);
        gst_caps_unref(caps);
    }
    GstElement* to = Make(row.to);
    graph.AddFilter(source, "source");
    graph.AddFilter(through, "through");
    graph.AddFilter(to, "to");

    // ConnectFilters reports a failure by its return value; Connect, further down, throws for the
    // same case.
    EXPECT_TRUE(FAILED(graph.ConnectFilters(GST_OBJECT(source), through, to)));
    // All four ends must be free again, including the half of the route that could be linked by
    // itself.
    EXPECT_TRUE(graph.FindPin(source, PINDIR_OUTPUT));
    EXPECT_TRUE(graph.FindPin(through, PINDIR_INPUT));
    EXPECT_TRUE(graph.FindPin(through, PINDIR_OUTPUT));
    EXPECT_TRUE(graph.FindPin(to, PINDIR_INPUT));
    // The three elements added above; a fourth child would be a converter made for the half that
    // worked.
    EXPECT_EQ(GST_BIN_NUMCHILDREN(graph.GetGraphBuilder().Get()), 3) << "no converter is left behind";
    try {
        // Runs on the same elements after the failed attempt, so it also shows that they were left
        // fit for another one.
        graph.Connect(GST_OBJECT(source), through, to);
        ADD_FAILURE() << "Connect must throw";
    } catch (const CComException& e) {
        EXPECT_EQ(e.Error(), VFW_E_CANNOT_CONNECT);
    }
}

// `identity` takes any format, so in the first row the clash is between the video source and the
// audio element on either side of it. In the second row the caps filter itself refuses the sound,
// while its own output could reach the renderer with a conversion.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectThrough, ::testing::Values(
    UnreachableRow { "VideoIntoAudio", "videotestsrc", "identity", nullptr, "audioconvert" },
    UnreachableRow { "AudioIntoConvertedVideo", "audiotestsrc", "capsfilter", "video/x-raw,format=GRAY8", kVideoRendererFactory }
), RowName());

TEST(ConnectFilters, PassesAConnectedPinOnAndReportsMissingEnds)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    GstElement* source = Make("videotestsrc");
    GstElement* first = Make(kVideoRendererFactory);
    GstElement* second = Make(kVideoRendererFactory);
    graph.AddFilter(source, "source");
    graph.AddFilter(first, "first");
    graph.AddFilter(second, "second");
    ASSERT_EQ(graph.ConnectFilters(GST_OBJECT(source), nullptr, first), S_OK);

    GstPtr<GstPad> connected = GstPtr<GstPad>::Adopt(gst_element_get_static_pad(source, "src"));
    // A pad given by itself is used as it is, so its existing link is reported. Given the element
    // instead, the search looks for a free output, finds none and reports E_NOINTERFACE.
    EXPECT_EQ(graph.ConnectFilters(GST_OBJECT(connected.Get()), nullptr, second), VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(graph.ConnectFilters(GST_OBJECT(source), nullptr, second), E_NOINTERFACE); // no free output
    EXPECT_EQ(graph.ConnectFilters(nullptr, nullptr, second), E_NOINTERFACE);
    // A missing target counts before the existing link: the same pad gave VFW_E_ALREADY_CONNECTED
    // above.
    EXPECT_EQ(graph.ConnectFilters(GST_OBJECT(connected.Get()), nullptr, nullptr), E_NOINTERFACE);
}

TEST(ConnectFilters, AddsAColourConverterWhereFormatsDoNotMeet)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    GstElement* source = Make("videotestsrc");
    GstElement* format = Make("capsfilter");
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=GRAY8");
    g_object_set(format, "caps", caps, nullptr);
    gst_caps_unref(caps);
    GstElement* renderer = Make(kVideoRendererFactory);
    graph.AddFilter(source, "source");
    graph.AddFilter(format, "format");
    graph.AddFilter(renderer, "renderer");
    // Fixes the source's output to GRAY8 first, so that the next link has to bridge the formats
    // and cannot settle on a common one.
    graph.Connect(GST_OBJECT(source), nullptr, format);
    ASSERT_EQ(graph.ConnectFilters(GST_OBJECT(format), nullptr, renderer), S_OK);
    GstPtr<GstElement> converter = graph.FindConnectedFilter(renderer, PINDIR_INPUT);
    ASSERT_TRUE(converter);
    // Compared by factory, since the element's own name does not say what kind it is.
    EXPECT_STREQ(GST_OBJECT_NAME(gst_element_get_factory(converter.Get())), "videoconvert");
}

// An interlaced frame whose top field is red and bottom field blue in chroma alone: through the
// converter the graph adds for an RGB input, every row keeps its own field's colour.
TEST(ConnectFilters, AddedConverterKeepsEachFieldsColour)
{
    constexpr int kSize = 16;
    GstVideoInfo info;
    // Interleaved means that one buffer holds both fields, row by row: even rows are the top
    // field, odd rows the bottom one.
    gst_video_info_set_interlaced_format(&info, GST_VIDEO_FORMAT_I420, GST_VIDEO_INTERLACE_MODE_INTERLEAVED, kSize, kSize);
    GstBuffer* frame = gst_buffer_new_allocate(nullptr, info.size, nullptr);
    GstVideoFrame planes;
    ASSERT_TRUE(gst_video_frame_map(&planes, &info, frame, GST_MAP_WRITE));
    for (int c = 0; c < 3; ++c) {
        auto* data = static_cast<guint8*>(GST_VIDEO_FRAME_COMP_DATA(&planes, c));
        for (int y = 0; y < GST_VIDEO_FRAME_COMP_HEIGHT(&planes, c); ++y) {
            // Chroma rows alternate between the fields: U high in the bottom one, V in the top.
            const bool bottom = y % 2 == 1;
            // Component 0 is luma, a flat 128. For U (c = 1) the bottom rows get 240 and the top
            // ones 128; for V (c = 2) `c == 1` is false, so it is the top rows that get 240. A
            // converter that ignored the fields would blend neighbouring chroma rows.
            const guint8 value = c == 0 ? 128 : (c == 1) == bottom ? 240 : 128;
            // Rows start a stride apart, which may be more than the width, so each row is filled
            // separately.
            std::fill_n(data + y * GST_VIDEO_FRAME_COMP_STRIDE(&planes, c), GST_VIDEO_FRAME_COMP_WIDTH(&planes, c), value);
        }
    }
    gst_video_frame_unmap(&planes);

    CGraphWrapper graph;
    graph.ResetGraph(false);
    GstElement* source = Make("appsrc");
    GstElement* interlaced = Make("capsfilter");
    GstCaps* caps = gst_video_info_to_caps(&info);
    // The buffer carries a time stamp, so the source has to work in time format rather than its
    // default of bytes.
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, nullptr);
    g_object_set(interlaced, "caps", caps, nullptr);
    gst_caps_unref(caps);
    GstElement* rgb = Make("capsfilter");
    caps = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(rgb, "caps", caps, nullptr);
    gst_caps_unref(caps);
    GstElement* sink = Make("fakesink");
    for (GstElement* element : { source, interlaced, rgb, sink })
        graph.AddFilter(element, nullptr);
    graph.Connect(GST_OBJECT(source), nullptr, interlaced);
    ASSERT_EQ(graph.ConnectFilters(GST_OBJECT(interlaced), nullptr, rgb), S_OK);
    // Makes sure that the picture judged below went through a converter that the graph added.
    ASSERT_TRUE(CGraphWrapper::IsAddedConverter(graph.FindConnectedFilter(rgb, PINDIR_INPUT).Get()));
    graph.Connect(GST_OBJECT(rgb), nullptr, sink);
    GST_BUFFER_PTS(frame) = 0;
    GST_BUFFER_DURATION(frame) = 40 * GST_MSECOND;
    GstFlowReturn flow = GST_FLOW_OK;
    GstElement* pipeline = GST_ELEMENT(GST_OBJECT_PARENT(sink));
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    g_signal_emit_by_name(source, "push-buffer", frame, &flow);
    // The "push-buffer" signal takes a reference of its own, unlike the C function of that name,
    // so the test still has to release its own.
    gst_buffer_unref(frame);
    // One frame is enough for the sink to complete its pause. The limit turns a frame that never
    // arrives into a failure instead of a hang.
    ASSERT_EQ(gst_element_get_state(pipeline, nullptr, nullptr, 5 * GST_SECOND), GST_STATE_CHANGE_SUCCESS);
    GstSample* shown = nullptr;
    // The property hands out a new reference, released at the end. The paused sink keeps the frame
    // it was given as its last sample.
    g_object_get(sink, "last-sample", &shown, nullptr);
    ASSERT_NE(shown, nullptr);
    GstMapInfo map;
    ASSERT_TRUE(gst_buffer_map(gst_sample_get_buffer(shown), &map, GST_MAP_READ));
    for (int y = 0; y < kSize; ++y) {
        // Four bytes a pixel make rows of 64 bytes, and the middle column starts 32 bytes in: row
        // 1 is read at byte 96.
        const guint8* pixel = map.data + y * kSize * 4 + kSize / 2 * 4;
        const bool bottom = y % 2 == 1;
        // BGRx: the bottom field blue, the top one red, nothing of the other field mixed in.
        EXPECT_EQ(bottom ? pixel[0] : pixel[2], 255) << "row " << y;
        // Luma 128 with neutral chroma comes out at about 1.164 * (128 - 16) = 130, so 140 leaves
        // a little room for rounding. Were the fields blended evenly, U and V would both be 184
        // and this channel would rise far above the limit.
        EXPECT_LT(bottom ? pixel[2] : pixel[0], 140) << "row " << y;
    }
    gst_buffer_unmap(gst_sample_get_buffer(shown), &map);
    gst_sample_unref(shown);
}

// The engine's sequence for putting a filter in front of the renderer and taking it out.
TEST(InsertFilter, InFrontOfTheRendererKeepsPositionAndFrame)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    graph.SetCurrentPosition(42 * kClipFrameTime);
    graph.WaitForState();
    ASSERT_EQ(ShownFrame(graph), 42);

    // The links are changed while the graph is stopped, and the wait makes sure that no data is
    // still flowing through them.
    graph.Stop();
    graph.WaitForState();
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    // Looked up before the disconnection, because afterwards the renderer has no neighbour to
    // find.
    GstPtr<GstElement> upstream = graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT);
    ASSERT_TRUE(upstream);
    graph.DisconnectPins(renderer.Get(), PINDIR_INPUT);
    GstElement* filter = Make("identity");
    graph.AddFilter(filter, "DeInterlace");
    graph.Connect(GST_OBJECT(upstream.Get()), filter, renderer.Get());
    graph.SetState(kStatePaused);
    // Seeks to the position kept through the stop, so that the rebuilt graph delivers frame 42
    // again and not the start of the file.
    graph.SetCurrentPosition(graph.GetCurrentPosition());
    graph.WaitForState();
    EXPECT_EQ(graph.GetCurrentPosition(), 42 * kClipFrameTime);
    EXPECT_EQ(ShownFrame(graph), 42);
    EXPECT_EQ(graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT).Get(), filter);

    graph.Stop();
    graph.WaitForState();
    // Both neighbours are held before the filter goes, since they are the ends to be joined again
    // afterwards.
    GstPtr<GstElement> before = graph.FindConnectedFilter(filter, PINDIR_INPUT);
    GstPtr<GstElement> after = graph.FindConnectedFilter(filter, PINDIR_OUTPUT);
    ASSERT_TRUE(before && after);
    graph.DisconnectFilter(filter);
    // The graph held the filter, so the plain pointer must not be used after this.
    graph.RemoveFilter(filter);
    graph.Connect(GST_OBJECT(before.Get()), nullptr, after.Get());
    graph.SetState(kStatePaused);
    graph.SetCurrentPosition(graph.GetCurrentPosition());
    graph.WaitForState();
    EXPECT_EQ(graph.GetCurrentPosition(), 42 * kClipFrameTime);
    EXPECT_EQ(ShownFrame(graph), 42);
    // The old neighbour feeds the renderer directly again, with nothing left in between.
    EXPECT_EQ(graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT).Get(), upstream.Get());

    // A filter taken out while running: the graph runs on.
    graph.Run();
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateRunning);
}

// A filter that takes one format only gets a converter in front of it; taken out while still
// connected, it takes that converter along and frees the filters on both sides.
TEST(InsertFilter, RemovingAConnectedFilterTakesItsConvertersAlong)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    // The opened graph may already contain converters of its own, so later counts are compared
    // with this one and not with zero.
    const int converters = AddedConverters(graph);
    graph.Stop();
    graph.WaitForState();
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    GstPtr<GstElement> upstream = graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT);
    graph.DisconnectPins(renderer.Get(), PINDIR_INPUT);
    GstElement* rgb = Make("capsfilter");
    GstCaps* caps = gst_caps_from_string("video/x-raw,format=RGBx");
    g_object_set(rgb, "caps", caps, nullptr);
    gst_caps_unref(caps);
    graph.AddFilter(rgb, "rgb");
    graph.Connect(upstream.Get(), rgb, renderer.Get());
    graph.Pause();
    graph.WaitForState();
    ASSERT_GT(AddedConverters(graph), converters);
    EXPECT_TRUE(CGraphWrapper::IsAddedConverter(graph.FindConnectedFilter(rgb, PINDIR_INPUT).Get()));
    // Steps over the added converter to the filter that really feeds this one, where
    // FindConnectedFilter stops at the converter.
    EXPECT_EQ(graph.FindConnectedFilterPastConverter(rgb, PINDIR_INPUT).Get(), upstream.Get());

    graph.Stop();
    graph.WaitForState();
    // Unlike the test before, there is no DisconnectFilter call first: the removal itself has to
    // undo the links and take the converter out.
    graph.RemoveFilter(rgb);
    EXPECT_EQ(AddedConverters(graph), converters);
    EXPECT_TRUE(graph.FindPin(upstream.Get(), PINDIR_OUTPUT));
    EXPECT_TRUE(graph.FindPin(renderer.Get(), PINDIR_INPUT));
    // Linking the two freed pins directly and running shows that they are usable again, not merely
    // unlinked.
    graph.Connect(upstream.Get(), nullptr, renderer.Get());
    graph.Run();
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateRunning);
}

struct RefusedRow {
    std::string name;
    // A plain function pointer, so the rows' lambdas cannot capture and get all they need from the
    // graph passed in.
    void (*act)(CGraphWrapper& graph);
    HRESULT error;
};

class RefusedFilter : public ::testing::TestWithParam<RefusedRow> { };

// What the graph refuses is reported at once with its cause; the graph's own filters stay.
TEST_P(RefusedFilter, ThrowsAtOnce)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    const auto started = std::chrono::steady_clock::now();
    try {
        GetParam().act(graph);
        ADD_FAILURE() << "must throw";
    } catch (const CComException& e) {
        EXPECT_EQ(e.Error(), GetParam().error);
    }
    // A refusal must come from the failure itself and not from a wait that ran out. The steady
    // clock keeps changes of the system time out of the measure.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_TRUE(graph.FindVideoRenderer());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFilter, ::testing::Values(
    RefusedRow { "SourceWhoseNameIsTaken", [](CGraphWrapper& graph) {
        // Names are unique within a bin, so this one takes the name and the source of the same
        // name below cannot be added.
        graph.AddFilter(Make("identity"), "taken");
        // Held by the test, because a graph that refuses the element does not keep it.
        GstPtr<GstElement> source = GstPtr<GstElement>::Adopt(gst_element_factory_make("videotestsrc", "taken"));
        graph.RenderSource(source.Get());
    }, E_INVALIDARG },
    // A file source without a file cannot start.
    RefusedRow { "FilterThatCannotPause", [](CGraphWrapper& graph) { graph.AddFilter(Make("filesrc"), "nowhere"); }, VFW_E_WRONG_STATE }
), RowName());

// Reports its own destruction through a flag that belongs to the test, so the flag has to outlive
// the last holder.
struct Watched : CCounted {
    explicit Watched(bool& gone) : m_gone(gone) { }
    ~Watched() override { m_gone = true; }
    bool& m_gone;
};

TEST(CountedRef, TheLastHolderDestroysTheObject)
{
    bool gone = false;
    {
        CCountedRef<Watched> first(new Watched(gone));
        {
            // The copy shares the object and raises the count to 2; leaving the inner block takes
            // it back to 1 without destroying anything.
            CCountedRef<Watched> second = first;
            EXPECT_EQ(first->m_refCount, 2);
        }
        EXPECT_FALSE(gone);
        EXPECT_EQ(first->m_refCount, 1);
    }
    EXPECT_TRUE(gone);
}

TEST(Operations, WithoutAGraphThrowNoInterface)
{
    CGraphWrapper graph;
    // Takes any callable and requires the one error code. An operation that returns normally is a
    // failure too.
    const auto expectNoInterface = [](auto operation) {
        try {
            operation();
            ADD_FAILURE() << "must throw";
        } catch (const CComException& e) {
            EXPECT_EQ(e.Error(), E_NOINTERFACE);
        }
    };
    expectNoInterface([&] { graph.GetState(); });
    expectNoInterface([&] { graph.Run(); });
    // The missing graph is reported before the file is looked for, or the error would be that of a
    // missing file.
    expectNoInterface([&] { graph.RenderFile("clip.mp4"); });
    expectNoInterface([&] { graph.GetCurrentPosition(); });
    expectNoInterface([&] { graph.GetEventHandle(); });
    // No graph will take these over, so the test adopts them and releases them at its end.
    GstPtr<GstElement> source = GstPtr<GstElement>::Adopt(Make("videotestsrc"));
    GstPtr<GstElement> sink = GstPtr<GstElement>::Adopt(Make("fakesink"));
    expectNoInterface([&] { graph.AddFilter(source.Get(), "source"); });
    expectNoInterface([&] { graph.RemoveFilter(source.Get()); });
    expectNoInterface([&] { graph.DisconnectFilter(source.Get()); });
    // Reports by its return value where the operations above throw, although these two elements
    // could be linked without a graph.
    EXPECT_EQ(graph.ConnectFilters(GST_OBJECT(source.Get()), nullptr, sink.Get()), E_NOINTERFACE);
    EXPECT_TRUE(graph.FindPin(sink.Get(), PINDIR_INPUT)) << "and nothing was connected";
    // Plain queries do not throw without a graph: the renderer comes back empty and the volume as
    // -1.
    EXPECT_FALSE(graph.FindVideoRenderer());
    EXPECT_EQ(graph.GetVolume(), -1);
}

} // namespace
