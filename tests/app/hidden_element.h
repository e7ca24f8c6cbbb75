#pragma once
// Takes an element out of the media runtime's registry while it lives, as if its plugin were
// not installed.

#include <gst/gst.h>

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
