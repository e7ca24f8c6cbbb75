/*
 * Unlinks output pads while data flows, by blocking each one first and remembering its probes. A
 * held pad stays blocked until a flush passes it once it is linked again, or until one of the
 * Release calls picks it. Release removes both probes and the entry together, and m_lock guards
 * the map because flushes arrive on other threads.
 */
#include "graph/held_pads.h"

CHeldPads::~CHeldPads()
{
    ReleaseAll();
}

void CHeldPads::Unlink(GstPad* out, GstPad* in)
{
    {
        const std::lock_guard lock(m_lock);
        // A pad already held keeps its first probes; a second pair would overwrite nothing in the
        // map and never be removed.
        if (m_pads.find(out) == m_pads.end()) {
            const gulong probe = gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_BLOCK_DOWNSTREAM, nullptr, nullptr, nullptr);
            const gulong flushed = gst_pad_add_probe(out, GST_PAD_PROBE_TYPE_EVENT_FLUSH, &CHeldPads::OnFlushed, this, nullptr);
            m_pads.emplace(out, HeldPad { GstPtr<GstPad>::Share(out), probe, flushed });
        }
    }
    // Comes after the block, since data pushed into an unlinked pad returns NOT_LINKED, which can
    // stop the source.
    gst_pad_unlink(out, in);
}

// Runs on the thread that flushes, never under the graph's lock.
GstPadProbeReturn CHeldPads::OnFlushed(GstPad* pad, GstPadProbeInfo* info, gpointer self)
{
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP && gst_pad_is_linked(pad))
        static_cast<CHeldPads*>(self)->Release([pad](GstPad* held) { return held == pad; });
    return GST_PAD_PROBE_OK;
}

// `which` runs with m_lock held.
void CHeldPads::Release(const std::function<bool(GstPad*)>& which)
{
    const std::lock_guard lock(m_lock);
    for (auto held = m_pads.begin(); held != m_pads.end();) {
        if (which(held->second.pad.Get())) {
            gst_pad_remove_probe(held->second.pad.Get(), held->second.probe);
            gst_pad_remove_probe(held->second.pad.Get(), held->second.flushProbe);
            held = m_pads.erase(held);
        } else {
            ++held;
        }
    }
}

void CHeldPads::ReleaseLinked()
{
    Release([](GstPad* pad) { return gst_pad_is_linked(pad) != FALSE; });
}

void CHeldPads::ReleaseOf(GstElement* filter)
{
    Release([filter](GstPad* pad) { return GST_OBJECT_PARENT(pad) == GST_OBJECT(filter); });
}

void CHeldPads::ReleaseAll()
{
    Release([](GstPad*) { return true; });
}
