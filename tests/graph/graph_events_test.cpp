/*
 * Checks who drains a graph's events and what the wrapper does with them. Events wait on the
 * pipeline's bus until someone takes them: by default a notify window, from inside the Qt event
 * loop, or, after GetEventHandle(), a caller that polls the descriptor and passes a sink to
 * ProcessEvents(). The wrapper updates its own state, such as the video width, on either path. The
 * tests pick the moment of draining by when they call processEvents() or ProcessEvents(), so the
 * order of those calls is part of what they prove.
 */
#include "tests/graph/graph_fixture.h"

#include "platform/errors/exception.h"
#include "platform/video/video_window.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The layout of param1 in EC_VIDEO_SIZE_CHANGED: width in the low 16 bits, height above them.
// 320x240 gives 240 * 65536 + 320 = 15728960. A width of 65536 or more would spill into the
// height.
LONG_PTR PackedSize(int width, int height) { return LONG_PTR((height << 16) | width); }

// Unlike OpenPaused() it neither pauses nor waits, so the events of opening are left for the test
// to drain.
void OpenStopped(CGraphWrapper& graph, ClipFormat format)
{
    graph.ResetGraph(false);
    graph.RenderFile(TestClip(DefaultClip(format)));
}

TEST(NotifyWindow, DrainsTheGraphsEventsOnTheInterfaceThread)
{
    CGraphWrapper graph;
    OpenStopped(graph, ClipFormat::Mp4H264);
    EXPECT_EQ(graph.GetVideoWidth(), 0); // nothing is drained before the event loop runs
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.GetVideoWidth(), 320);
    EXPECT_EQ(graph.GetVideoHeight(), 240);

    // A reset keeps the window: the new graph's events reach it as well.
    OpenStopped(graph, ClipFormat::DvAvi);
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.GetVideoWidth(), 720);
    EXPECT_EQ(graph.GetVideoHeight(), 576);
}

void PostVideoSize(CGraphWrapper& graph, int width, int height)
{
    // Queues a size change without needing a clip. The bus reference is ours to give back; the
    // message is not, because gst_bus_post() takes it over.
    GstPtr<GstBin> pipeline = graph.GetGraphBuilder();
    GstBus* bus = gst_element_get_bus(GST_ELEMENT(pipeline.Get()));
    gst_bus_post(bus, gst_message_new_element(GST_OBJECT(pipeline.Get()),
        gst_structure_new("video-size", "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr)));
    gst_object_unref(bus);
}

TEST(NotifyWindow, AWakeUpThatFindsTheQueueEmptyDoesNothing)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    PostVideoSize(graph, 320, 240);
    EventRecorder recorder;
    graph.ProcessEvents(&recorder); // taken before the window's wake-up runs
    ASSERT_EQ(recorder.events.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.GetVideoWidth(), 320);

    // If the wake-up that found nothing had left the window believing one was still pending, this
    // event would stay queued and the width would remain 320.
    PostVideoSize(graph, 640, 480);
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.GetVideoWidth(), 640) << "the next event still wakes the window";
}

TEST(OwnerWindow, IsLetGoWhenTheGraphCloses)
{
    QWidget owner;
    owner.resize(320, 240);
    owner.show();
    CGraphWrapper graph;
    graph.SetOwnerWindow(&owner);
    OpenStopped(graph, ClipFormat::Mp4H264);
    ASSERT_TRUE(graph.UpdateVideoWindow(false));
    EXPECT_EQ(owner.findChildren<VideoWindow*>().size(), 1);

    graph.CloseGraph();
    // The owner is not set again, so a video window under it could only come from an owner kept
    // across CloseGraph().
    OpenStopped(graph, ClipFormat::Mp4H264);
    graph.UpdateVideoWindow(false);
    EXPECT_TRUE(owner.findChildren<VideoWindow*>().isEmpty()) << "a closed graph keeps no owner";
}

TEST(EventHandle, TakesTheEventsFromTheWindowUntilItIsEnabledAgain)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    // Asking for the descriptor switches the window off. It has to happen before the event loop
    // runs, or the window would drain the size event first.
    const int fd = graph.GetEventHandle();
    ASSERT_GE(fd, 0);
    graph.RenderFile(TestClip(DefaultClip(ClipFormat::WebmVp8)));
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.GetVideoWidth(), 0);

    EventRecorder recorder;
    ASSERT_TRUE(recorder.WaitFor(graph, fd, EC_VIDEO_SIZE_CHANGED));
    EXPECT_EQ(recorder.events.front().param1, PackedSize(320, 240));
    EXPECT_EQ(graph.GetVideoWidth(), 320); // the wrapper reacts before the sink hears of it

    graph.SetStopPosition(5 * kClipFrameTime);
    graph.Run();
    ASSERT_TRUE(recorder.WaitFor(graph, fd, EC_COMPLETE));

    graph.EnableNotifyWindow();
    graph.SetCurrentPosition(0);
    graph.WaitForState();
    graph.Run();
    graph.WaitForState();
    // Plays the same 200 ms again. The window drains only from the event loop, so the loop has to
    // keep turning it; leaving the running state also ends the wait.
    while (graph.GetCurrentPosition() < 5 * kClipFrameTime && graph.GetState() == kStateRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    recorder.events.clear();
    graph.ProcessEvents(&recorder);
    EXPECT_TRUE(recorder.events.empty()); // the window drained them
}

TEST(EventHandle, TwoGraphsEachGetTheirOwnEvents)
{
    CGraphWrapper first;
    CGraphWrapper second;
    first.ResetGraph(false);
    second.ResetGraph(false);
    const int firstFd = first.GetEventHandle();
    const int secondFd = second.GetEventHandle();
    EXPECT_NE(firstFd, secondFd);
    first.RenderFile(TestClip(DefaultClip(ClipFormat::Mp4H264)));
    second.RenderFile(TestClip(DefaultClip(ClipFormat::DvAvi)));

    EventRecorder firstEvents;
    EventRecorder secondEvents;
    ASSERT_TRUE(firstEvents.WaitFor(first, firstFd, EC_VIDEO_SIZE_CHANGED));
    ASSERT_TRUE(secondEvents.WaitFor(second, secondFd, EC_VIDEO_SIZE_CHANGED));
    EXPECT_EQ(firstEvents.events.front().param1, PackedSize(320, 240));
    EXPECT_EQ(secondEvents.events.front().param1, PackedSize(720, 576));

    second.SetStopPosition(3 * kClipFrameTime);
    second.Run();
    ASSERT_TRUE(secondEvents.WaitFor(second, secondFd, EC_COMPLETE));
    // `first` never runs, so a completion found in its queue could only have leaked over from
    // `second`.
    first.ProcessEvents(&firstEvents);
    for (const EventRecorder::Event& event : firstEvents.events)
        EXPECT_NE(event.code, EC_COMPLETE);
}

TEST(EventHandle, AStreamingErrorArrivesAsErrorAbort)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    const int fd = graph.GetEventHandle();
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    GstElement* failing = gst_element_factory_make("identity", nullptr);
    // Lets five buffers through before failing, so the error comes from streaming and not from
    // connecting.
    g_object_set(failing, "error-after", 5, nullptr);
    GstElement* renderer = gst_element_factory_make(kVideoRendererFactory, nullptr);
    graph.AddFilter(source, "source");
    graph.AddFilter(failing, "failing");
    graph.AddFilter(renderer, "renderer");
    graph.Connect(GST_OBJECT(source), failing, renderer);
    graph.Run();
    EventRecorder recorder;
    ASSERT_TRUE(recorder.WaitFor(graph, fd, EC_ERRORABORT));
    // The cast cuts the value to 32 bits, where the failure bit is the sign that FAILED() tests.
    EXPECT_TRUE(FAILED(HRESULT(recorder.events.back().param1)));
}

class ThrowingSink : public IGraphEventSink {
public:
    void OnGraphEvent(long, LONG_PTR, LONG_PTR) override { throw std::runtime_error("sink failed"); }
};

TEST(ProcessEvents, AThrowingSinkLeavesTheRestQueued)
{
    CGraphWrapper graph;
    graph.ResetGraph(false);
    // Called for its effect alone: the events are left to ProcessEvents().
    graph.GetEventHandle();
    graph.RenderFile(TestClip(DefaultClip(ClipFormat::Mp4H264)));
    GstPtr<GstBin> pipeline = graph.GetGraphBuilder();
    GstBus* bus = gst_element_get_bus(GST_ELEMENT(pipeline.Get()));
    // Goes in behind the size event from RenderFile(), so two events are waiting.
    gst_bus_post(bus, gst_message_new_eos(GST_OBJECT(pipeline.Get())));
    gst_object_unref(bus);

    ThrowingSink failing;
    EXPECT_THROW(graph.ProcessEvents(&failing), std::runtime_error);
    EventRecorder recorder;
    graph.ProcessEvents(&recorder);
    // The event whose sink threw is already off the queue and is not delivered again; had it
    // stayed, there would be two here.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events.front().code, EC_COMPLETE);
}

TEST(ProcessEvents, WithoutAGraphThrowsPointerError)
{
    CGraphWrapper graph;
    EventRecorder recorder;
    try {
        graph.ProcessEvents(&recorder);
        ADD_FAILURE() << "must throw";
    } catch (const CComException& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}

} // namespace
