#include "graph/demuxer_traits.h"

#include <algorithm>
#include <cstring>

bool HoldsElementOf(GstBin* bin, std::span<const char* const> factories)
{
    bool found = false;
    GstIterator* iterator = gst_bin_iterate_recurse(bin);
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        GstElementFactory* made = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
        found = made && std::any_of(factories.begin(), factories.end(), [&](const char* factory) {
            return std::strcmp(GST_OBJECT_NAME(made), factory) == 0;
        });
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return found;
}
