#pragma once
// Opens test clips in a real graph and reads back what its renderer shows.

#include "graph/graph_wrapper.h"
#include "platform/video/video_renderer.h"
#include "tests/graph/test_media.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <vector>

// Events as the engine's worker takes them: waits on the graph's poll descriptor.
class EventRecorder : public IGraphEventSink {
public:
    void OnGraphEvent(long code, LONG_PTR param1, LONG_PTR param2) override { events.push_back({ code, param1, param2 }); }

    // Drains until an event of `code` arrives; false after `timeoutMs`.
    bool WaitFor(CGraphWrapper& graph, int fd, long code, int timeoutMs = 10000)
    {
        for (int waited = 0; waited <= timeoutMs; waited += 50) {
            graph.ProcessEvents(this);
            for (const Event& event : events) {
                if (event.code == code)
                    return true;
            }
            pollfd descriptor { fd, POLLIN, 0 };
            poll(&descriptor, 1, 50);
        }
        return false;
    }

    struct Event {
        long code;
        LONG_PTR param1;
        LONG_PTR param2;
    };
    std::vector<Event> events;
};

// The frame number the renderer holds, or -1.
inline int ShownFrame(CGraphWrapper& graph)
{
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    if (!renderer)
        return -1;
    GstSample* sample = VideoRendererLastSample(renderer.Get());
    const int number = ReadFrameNumber(sample);
    if (sample)
        gst_sample_unref(sample);
    return number;
}

// How many converters the graph put in itself.
inline int AddedConverters(CGraphWrapper& graph)
{
    int count = 0;
    GstPtr<GstBin> bin = graph.GetGraphBuilder();
    GST_OBJECT_LOCK(bin.Get());
    for (GList* child = GST_BIN_CHILDREN(bin.Get()); child; child = child->next)
        count += CGraphWrapper::IsAddedConverter(GST_ELEMENT(child->data)) ? 1 : 0;
    GST_OBJECT_UNLOCK(bin.Get());
    return count;
}

// A clip of the format, opened and paused on its first frame.
inline void OpenPaused(CGraphWrapper& graph, const ClipRequest& request)
{
    const QString path = TestClip(request);
    ASSERT_FALSE(path.isEmpty()) << FormatName(request.format);
    graph.ResetGraph(false);
    graph.RenderFile(path);
    graph.Pause();
    graph.WaitForState();
}
