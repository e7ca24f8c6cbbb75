#include "graph/head_segment.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// One feed's: what its segments get, and where its stream ends in buffer time. Touched by the
// pad's streaming thread only, but for the flag a seek's flush clears from its own thread.
struct Limits {
    double rate = 1.0;
    GstClockTime stopStreamTime = GST_CLOCK_TIME_NONE;
    GstClockTime stop = GST_CLOCK_TIME_NONE;
    std::atomic<bool> active = true;
};

GstPadProbeReturn OnData(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    auto* limits = static_cast<Limits*>(data);
    if (!limits->active)
        return GST_PAD_PROBE_OK;
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (limits->stop == GST_CLOCK_TIME_NONE || !GST_BUFFER_PTS_IS_VALID(buffer) || GST_BUFFER_PTS(buffer) < limits->stop)
            return GST_PAD_PROBE_OK;
        // The stream is at its stop: it ends here, and what comes after is refused, so that the
        // reader stops reading once every stream has ended.
        limits->active = false;
        gst_pad_send_event(pad, gst_event_new_eos());
        return GST_PAD_PROBE_DROP;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        limits->active = false;
        return GST_PAD_PROBE_OK;
    }
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
        return GST_PAD_PROBE_OK;
    const GstSegment* given = nullptr;
    gst_event_parse_segment(event, &given);
    if (given->format != GST_FORMAT_TIME)
        return GST_PAD_PROBE_OK;
    GstSegment segment;
    gst_segment_copy_into(given, &segment);
    segment.rate = limits->rate;
    if (limits->stopStreamTime != GST_CLOCK_TIME_NONE) {
        // A segment time a tick below 0 (a program stream opens before its clock reference)
        // counts as 0, as it does for the first frame's time that positions count from.
        const gint64 past = gint64(limits->stopStreamTime) - std::max<gint64>(gint64(segment.time), 0);
        if (past > 0)
            segment.stop = segment.start + GstClockTime(double(past) / std::abs(segment.applied_rate));
    }
    limits->stop = segment.stop;
    GstEvent* changed = gst_event_new_segment(&segment);
    gst_event_set_seqnum(changed, gst_event_get_seqnum(event));
    gst_event_unref(event);
    GST_PAD_PROBE_INFO_DATA(info) = changed;
    return GST_PAD_PROBE_OK;
}

void FreeLimits(gpointer data) { delete static_cast<Limits*>(data); }

} // namespace

void CHeadSegment::Apply(std::initializer_list<GstPad*> feeds, double rate, GstClockTime stop)
{
    Clear();
    for (GstPad* feed : feeds) {
        if (!feed)
            continue;
        auto* limits = new Limits;
        limits->rate = rate;
        limits->stopStreamTime = stop;
        const auto types = GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH);
        const gulong probe = gst_pad_add_probe(feed, types, OnData, limits, FreeLimits);
        m_hooks.push_back({ GstPtr<GstPad>::Share(feed), probe });
    }
}

void CHeadSegment::Clear()
{
    for (const Hook& hook : m_hooks)
        gst_pad_remove_probe(hook.pad.Get(), hook.probe);
    m_hooks.clear();
}
