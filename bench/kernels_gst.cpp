#include "bench/kernels_gst.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

GstPadProbeReturn NoteOutput(GstPad*, GstPadProbeInfo*, gpointer data)
{
    static_cast<std::vector<Clock::time_point>*>(data)->push_back(Clock::now());
    return GST_PAD_PROBE_OK;
}

} // namespace

double GstLinearMilliseconds(const std::string& format, int width, int height, const unsigned char* frame,
    std::size_t frameBytes, int frames)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "appsrc name=src format=time block=true max-buffers=4 ! deinterlace name=deinterlace method=linear "
        "mode=interlaced fields=top ! fakesink name=sink sync=false",
        &error);
    if (!pipeline) {
        std::fprintf(stderr, "deinterlace pipeline: %s\n", error ? error->message : "unknown error");
        g_clear_error(&error);
        return -1;
    }
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format.c_str(), "width", G_TYPE_INT,
        width, "height", G_TYPE_INT, height, "framerate", GST_TYPE_FRACTION, 25, 1, "interlace-mode", G_TYPE_STRING,
        "interleaved", "field-order", G_TYPE_STRING, "top-field-first", nullptr);
    gst_app_src_set_caps(GST_APP_SRC(src), caps);
    gst_caps_unref(caps);

    // Output times are taken where the pictures leave the element, so that start-up and
    // shutdown of the pipeline stay out of the figure.
    std::vector<Clock::time_point> outputs;
    outputs.reserve(static_cast<std::size_t>(frames));
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, NoteOutput, &outputs, nullptr);
    gst_object_unref(sinkPad);

    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    const GstClockTime frameTime = GST_SECOND / 25;
    for (int i = 0; i < frames; ++i) {
        GstBuffer* buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<unsigned char*>(frame),
            frameBytes, 0, frameBytes, nullptr, nullptr);
        GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(i) * frameTime;
        GST_BUFFER_DURATION(buffer) = frameTime;
        if (gst_app_src_push_buffer(GST_APP_SRC(src), buffer) != GST_FLOW_OK)
            break;
    }
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool finished = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(src);
    gst_object_unref(sink);
    gst_object_unref(pipeline);

    if (!finished || outputs.size() < 10) {
        std::fprintf(stderr, "deinterlace pipeline: %zu outputs of %d frames\n", outputs.size(), frames);
        return -1;
    }
    // The first outputs warm the element's buffer pool and the caches.
    const std::size_t first = outputs.size() / 5;
    const std::chrono::duration<double, std::milli> elapsed = outputs.back() - outputs[first];
    return elapsed.count() / static_cast<double>(outputs.size() - 1 - first);
}
