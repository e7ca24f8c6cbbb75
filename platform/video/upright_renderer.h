#pragma once
// The video renderer as the graph puts it in: our sink inside a bin that shows pictures
// upright when the stream's orientation tag says they were recorded turned, as phones
// record portrait video. Whatever the graph puts in front of the bin (the deinterlacer)
// sees the pictures as they were coded, so fields stay rows.

#include <gst/gst.h>

#include <optional>

// A bin named `name` around a new renderer, with one input pad; null when an element
// cannot be made.
GstElement* MakeUprightVideoRenderer(const char* name);

// Degrees clockwise (0, 90, 180, 270) the stream's orientation tag turns its pictures by
// to show them upright, as the renderer received it; none without such a tag.
std::optional<int> VideoRendererRotation(GstElement* renderer);
