#include "tests/graph/graph_fixture.h"

#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

GstElement* Make(const char* factory) { return gst_element_factory_make(factory, nullptr); }

TEST(ResetGraph, CreatesKeepsOrReplacesTheGraph)
{
    CGraphWrapper graph;
    EXPECT_FALSE(graph.HasGraph());
    EXPECT_TRUE(graph.ResetGraph(false)); // no graph yet: one is made
    ASSERT_TRUE(graph.HasGraph());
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
    graph.SetState(kStatePaused);
    EXPECT_EQ(graph.GetState(), kStatePaused);
    EXPECT_EQ(ShownFrame(graph), 30);

    graph.SetState(kStateRunning);
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateRunning);
    graph.SetState(0);
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateStopped);
    const REFERENCE_TIME stoppedAt = graph.GetCurrentPosition();
    EXPECT_GE(stoppedAt, 30 * kClipFrameTime);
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
    EXPECT_FALSE(graph.FindConnectedFilter(renderer, PINDIR_INPUT));
    EXPECT_TRUE(graph.FindPin(renderer, PINDIR_INPUT));
    EXPECT_FALSE(graph.FindPin(renderer, PINDIR_OUTPUT));
    EXPECT_FALSE(graph.FindPin(nullptr, PINDIR_INPUT));

    graph.Connect(GST_OBJECT(source), nullptr, renderer);
    EXPECT_FALSE(graph.FindPin(renderer, PINDIR_INPUT));
    EXPECT_FALSE(graph.FindPin(source, PINDIR_OUTPUT));
    EXPECT_EQ(graph.FindConnectedFilter(renderer, PINDIR_INPUT).Get(), source);
    EXPECT_EQ(graph.FindConnectedFilter(source, PINDIR_OUTPUT).Get(), renderer);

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

    EXPECT_TRUE(FAILED(graph.ConnectFilters(GST_OBJECT(source), through, to)));
    EXPECT_TRUE(graph.FindPin(source, PINDIR_OUTPUT));
    EXPECT_TRUE(graph.FindPin(through, PINDIR_INPUT));
    EXPECT_TRUE(graph.FindPin(through, PINDIR_OUTPUT));
    EXPECT_TRUE(graph.FindPin(to, PINDIR_INPUT));
    EXPECT_EQ(GST_BIN_NUMCHILDREN(graph.GetGraphBuilder().Get()), 3) << "no converter is left behind";
    try {
        graph.Connect(GST_OBJECT(source), through, to);
        ADD_FAILURE() << "Connect must throw";
    } catch (const CComException& e) {
        EXPECT_EQ(e.Error(), VFW_E_CANNOT_CONNECT);
    }
}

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
    EXPECT_EQ(graph.ConnectFilters(GST_OBJECT(connected.Get()), nullptr, second), VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(graph.ConnectFilters(GST_OBJECT(source), nullptr, second), E_NOINTERFACE); // no free output
    EXPECT_EQ(graph.ConnectFilters(nullptr, nullptr, second), E_NOINTERFACE);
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
    graph.Connect(GST_OBJECT(source), nullptr, format);
    ASSERT_EQ(graph.ConnectFilters(GST_OBJECT(format), nullptr, renderer), S_OK);
    GstPtr<GstElement> converter = graph.FindConnectedFilter(renderer, PINDIR_INPUT);
    ASSERT_TRUE(converter);
    EXPECT_STREQ(GST_OBJECT_NAME(gst_element_get_factory(converter.Get())), "videoconvert");
}

// The engine's sequence for putting a filter in front of the renderer and taking it out.
TEST(InsertFilter, InFrontOfTheRendererKeepsPositionAndFrame)
{
    CGraphWrapper graph;
    OpenPaused(graph, DefaultClip(ClipFormat::Mp4H264));
    graph.SetCurrentPosition(42 * kClipFrameTime);
    graph.WaitForState();
    ASSERT_EQ(ShownFrame(graph), 42);

    graph.Stop();
    graph.WaitForState();
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    GstPtr<GstElement> upstream = graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT);
    ASSERT_TRUE(upstream);
    graph.DisconnectPins(renderer.Get(), PINDIR_INPUT);
    GstElement* filter = Make("identity");
    graph.AddFilter(filter, "DeInterlace");
    graph.Connect(GST_OBJECT(upstream.Get()), filter, renderer.Get());
    graph.SetState(kStatePaused);
    graph.SetCurrentPosition(graph.GetCurrentPosition());
    graph.WaitForState();
    EXPECT_EQ(graph.GetCurrentPosition(), 42 * kClipFrameTime);
    EXPECT_EQ(ShownFrame(graph), 42);
    EXPECT_EQ(graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT).Get(), filter);

    graph.Stop();
    graph.WaitForState();
    GstPtr<GstElement> before = graph.FindConnectedFilter(filter, PINDIR_INPUT);
    GstPtr<GstElement> after = graph.FindConnectedFilter(filter, PINDIR_OUTPUT);
    ASSERT_TRUE(before && after);
    graph.DisconnectFilter(filter);
    graph.RemoveFilter(filter);
    graph.Connect(GST_OBJECT(before.Get()), nullptr, after.Get());
    graph.SetState(kStatePaused);
    graph.SetCurrentPosition(graph.GetCurrentPosition());
    graph.WaitForState();
    EXPECT_EQ(graph.GetCurrentPosition(), 42 * kClipFrameTime);
    EXPECT_EQ(ShownFrame(graph), 42);
    EXPECT_EQ(graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT).Get(), upstream.Get());

    // A filter taken out while running: the graph runs on.
    graph.Run();
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateRunning);
}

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
    expectNoInterface([&] { graph.RenderFile("clip.mp4"); });
    expectNoInterface([&] { graph.GetCurrentPosition(); });
    expectNoInterface([&] { graph.GetEventHandle(); });
    EXPECT_FALSE(graph.FindVideoRenderer());
    EXPECT_EQ(graph.GetVolume(), -1);
}

} // namespace
