/*
 * Streams one frame over and over through a GStreamer deinterlace pipeline and derives the time
 * per picture from when the outputs reach the sink. The recorder is attached before feeding starts
 * and fills a vector that is evaluated after the pipeline has stopped. A pipeline that cannot be
 * built, or yields too few outputs, gives -1.
 */
#include "bench/kernels_gst.h"

#include "bench/appsrc_feed.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdio>
#include <vector>

double GstLinearMilliseconds(const std::string& format, int width, int height, const unsigned char* frame,
    std::size_t frameBytes, int frames, std::size_t window)
{
    GError* error = nullptr;
    // fields=top yields one picture per frame, which the output count below relies on; sync=false
    // keeps the sink from waiting for the clock.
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

    std::vector<BenchClock::time_point> outputs;
    // Reserving up front avoids reallocation during the timed stream.
    outputs.reserve(static_cast<std::size_t>(frames));
    RecordOutputTimes(sink, &outputs);
    const bool finished = FeedToEnd(pipeline, src, frame, frameBytes, frames, 30);
    // Stopping the pipeline ends its streaming threads before outputs is read.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(src);
    gst_object_unref(sink);
    gst_object_unref(pipeline);

    if (!finished || outputs.size() < std::size_t(frames)) {
        std::fprintf(stderr, "deinterlace pipeline: %zu outputs of %d frames\n", outputs.size(), frames);
        return -1;
    }
    return FastestMillisecondsPerOutput(outputs, window);
}
