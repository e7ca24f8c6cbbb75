/*
 * Pushes one frame repeatedly through a pipeline and works out the time per output from arrivals
 * at the sink. RecordOutputTimes has to come before FeedToEnd, since its probe sees only buffers
 * that pass after it is added. The probe fills the caller's vector, which the two figure functions
 * read after the run.
 */
#include "bench/appsrc_feed.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>

namespace {

GstPadProbeReturn NoteOutput(GstPad*, GstPadProbeInfo*, gpointer data)
{
    // Called on the streaming thread without a lock, so the vector must outlive the data flow and
    // not be read during it.
    static_cast<std::vector<BenchClock::time_point>*>(data)->push_back(BenchClock::now());
    return GST_PAD_PROBE_OK;
}

} // namespace

void RecordOutputTimes(GstElement* sink, std::vector<BenchClock::time_point>* outputs)
{
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, NoteOutput, outputs, nullptr);
    gst_object_unref(pad);
}

bool FeedToEnd(GstElement* pipeline, GstElement* src, const unsigned char* frame, std::size_t frameBytes, int frames,
               int timeoutSeconds)
{
    // The whole stream is queued before the pipeline starts, every buffer wrapping the same
    // frame: feeding copies nothing, and the streaming thread neither waits for input nor
    // wakes a blocked feeder, so none of the feeding is timed with the pipeline.
    g_object_set(src, "max-buffers", guint64(0), "max-bytes", guint64(0), "max-time", guint64(0), nullptr);
    const GstClockTime frameTime = GST_SECOND / 25;
    bool queued = true;
    for (int i = 0; i < frames && queued; ++i) {
        // No destroy callback is given, so the memory stays the caller's; the read-only flag stops
        // elements from writing into the shared frame.
        GstBuffer* buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<unsigned char*>(frame),
                                                        frameBytes, 0, frameBytes, nullptr, nullptr);
        GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(i) * frameTime;
        GST_BUFFER_DURATION(buffer) = frameTime;
        // The push takes ownership of the buffer even when it fails, so there is no unref here.
        queued = gst_app_src_push_buffer(GST_APP_SRC(src), buffer) == GST_FLOW_OK;
    }
    gst_app_src_end_of_stream(GST_APP_SRC(src));
    if (!queued || gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    GstBus* bus = gst_element_get_bus(pipeline);
    // A timeout yields null and an error message also ends the wait; both return false.
    GstMessage* message = gst_bus_timed_pop_filtered(bus, GstClockTime(timeoutSeconds) * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool finished = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    return finished;
}

double MillisecondsPerOutput(const std::vector<BenchClock::time_point>& outputs)
{
    const std::size_t first = outputs.size() / 5;
    // Two outputs past the skipped fifth make one interval. With 100 outputs, index 20 to 99 spans
    // 79 intervals.
    if (outputs.size() < first + 2)
        return -1;
    const std::chrono::duration<double, std::milli> elapsed = outputs.back() - outputs[first];
    return elapsed.count() / static_cast<double>(outputs.size() - 1 - first);
}

double FastestMillisecondsPerOutput(const std::vector<BenchClock::time_point>& outputs, std::size_t window)
{
    const std::size_t first = outputs.size() / 5;
    if (window == 0 || outputs.size() < first + window + 1)
        return -1;
    BenchClock::duration fastest = BenchClock::duration::max();
    // A window of 10 spans 11 time stamps, so 100 outputs give starts 20 to 89.
    for (std::size_t start = first; start + window < outputs.size(); ++start)
        fastest = std::min(fastest, outputs[start + window] - outputs[start]);
    return std::chrono::duration<double, std::milli>(fastest).count() / static_cast<double>(window);
}
