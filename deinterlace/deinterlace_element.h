#pragma once
// The deinterlace filter as a GStreamer element of this program ("brantlowdeinterlace"): raw
// RGB video in, the same layout out, every frame rebuilt from one of its fields and, in the
// double-rate methods, two outputs for each input frame. It is configured through
// IDeInterlaceConfig, never through element properties. Registered inside the process; no
// plugin file exists.

#include "deinterlace/deinterlace_config.h"
#include "platform/com/com_ptr.h"

#include <gst/gst.h>

inline constexpr const char* kDeInterlaceFactory = "brantlowdeinterlace";

// Registers the element once per process; true when gst_element_factory_make can make it.
bool RegisterDeInterlaceElement();

GType DeInterlaceElementType();

// The configuration interface of a deinterlace element (holding a reference to it); null for
// any other element.
ComPtr<IDeInterlaceConfig> QueryDeInterlaceConfig(GstElement* element);
