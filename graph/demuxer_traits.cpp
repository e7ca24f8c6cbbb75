/*
 * Walks a GStreamer bin's elements and judges them by their factories and pads. Both walks stop at
 * the first match and borrow each element from the iterator's value, which gives it up at the
 * reset. The search for a failed demuxer checks the factory's class first, then pad state under
 * the object locks.
 */
#include "graph/demuxer_traits.h"

#include <algorithm>
#include <cstring>

GstPtr<GstElement> FindMadeBy(GstBin* bin, std::span<const char* const> factories, bool inBins)
{
    GstPtr<GstElement> found;
    GstIterator* iterator = inBins ? gst_bin_iterate_recurse(bin) : gst_bin_iterate_elements(bin);
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        // An element made without a factory has none to compare and is passed over.
        GstElementFactory* made = gst_element_get_factory(element);
        if (made && std::any_of(factories.begin(), factories.end(), [&](const char* factory) {
                return std::strcmp(GST_OBJECT_NAME(made), factory) == 0;
            }))
            found = GstPtr<GstElement>::Share(element);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return found;
}

bool HoldsElementOf(GstBin* bin, std::span<const char* const> factories) { return bool(FindMadeBy(bin, factories, true)); }

namespace {

// Goes by the factory's class string, so "Codec/Demuxer" matches whichever plugin made the
// element.
bool IsDemuxer(GstElement* element)
{
    GstElementFactory* made = gst_element_get_factory(element);
    const char* klass = made ? gst_element_factory_get_metadata(made, GST_ELEMENT_METADATA_KLASS) : nullptr;
    return klass && std::strstr(klass, "Demux");
}

bool PullingTaskPaused(GstPad* pad)
{
    GST_OBJECT_LOCK(pad);
    // In push mode upstream drives the pad, so its task says nothing here and the answer is false.
    GstTask* task = GST_PAD_MODE(pad) == GST_PAD_MODE_PULL ? GST_PAD_TASK(pad) : nullptr;
    const bool paused = task && gst_task_get_state(task) == GST_TASK_PAUSED;
    GST_OBJECT_UNLOCK(pad);
    return paused;
}

bool EndedWithoutStreams(GstElement* demuxer)
{
    GST_OBJECT_LOCK(demuxer);
    const bool hasOutput = demuxer->numsrcpads > 0;
    // The reference keeps the pad alive once the demuxer's lock is released; PullingTaskPaused
    // then takes the pad's own lock.
    GstPad* input = demuxer->sinkpads ? GST_PAD(gst_object_ref(demuxer->sinkpads->data)) : nullptr;
    GST_OBJECT_UNLOCK(demuxer);
    const bool ended = input && !hasOutput && PullingTaskPaused(input);
    if (input)
        gst_object_unref(input);
    return ended;
}

} // namespace

bool HoldsDemuxerEndedWithoutStreams(GstBin* bin)
{
    bool found = false;
    GstIterator* iterator = gst_bin_iterate_recurse(bin);
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        found = IsDemuxer(element) && EndedWithoutStreams(element);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return found;
}
