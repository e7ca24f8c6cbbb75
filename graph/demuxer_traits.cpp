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
