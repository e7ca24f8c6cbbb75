#pragma once
// Parts of the media runtime taken away while a test runs, as if their plugins were not
// installed: every decoder of a media type, or one element by name.

#include <gst/gst.h>

#include <utility>
#include <vector>

// Takes every decoder of a media type out of automatic selection while it lives.
class CHiddenDecoders {
public:
    explicit CHiddenDecoders(const char* caps)
    {
        GstCaps* wanted = gst_caps_from_string(caps);
        GList* decoders = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_DECODER, GST_RANK_NONE);
        for (GList* item = decoders; item; item = item->next) {
            auto* factory = GST_ELEMENT_FACTORY(item->data);
            if (gst_element_factory_can_sink_any_caps(factory, wanted)) {
                m_hidden.push_back({ GST_PLUGIN_FEATURE(gst_object_ref(factory)), gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)) });
                gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(factory), GST_RANK_NONE);
            }
        }
        gst_plugin_feature_list_free(decoders);
        gst_caps_unref(wanted);
    }
    ~CHiddenDecoders()
    {
        for (const auto& [feature, rank] : m_hidden) {
            gst_plugin_feature_set_rank(feature, rank);
            gst_object_unref(feature);
        }
    }
    CHiddenDecoders(const CHiddenDecoders&) = delete;
    CHiddenDecoders& operator=(const CHiddenDecoders&) = delete;

private:
    std::vector<std::pair<GstPluginFeature*, guint>> m_hidden;
};

// Takes an element out of the registry while it lives.
class CHiddenElement {
public:
    explicit CHiddenElement(const char* factory) : m_feature(gst_registry_lookup_feature(gst_registry_get(), factory))
    {
        if (m_feature)
            gst_registry_remove_feature(gst_registry_get(), m_feature);
    }
    ~CHiddenElement()
    {
        if (!m_feature)
            return;
        gst_registry_add_feature(gst_registry_get(), m_feature);
        gst_object_unref(m_feature);
    }
    CHiddenElement(const CHiddenElement&) = delete;
    CHiddenElement& operator=(const CHiddenElement&) = delete;

    bool IsHidden() const { return m_feature != nullptr; }

private:
    GstPluginFeature* m_feature;
};
