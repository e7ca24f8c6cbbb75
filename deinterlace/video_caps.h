#pragma once
// Raw video caps as the deinterlace element sees them: the five RGB layouts of the field
// processor in system memory, the media type they describe, and how caps change across the
// element for a method.

#include "deinterlace/media_type.h"

#include <gst/gst.h>

#include <functional>

// Caps of both pads. GStreamer's names for RGB24, RGB32, ARGB32, RGB555 and RGB565.
inline constexpr const char* kDeInterlaceCaps = "video/x-raw, format=(string){ BGR, BGRx, BGRA, RGB15, RGB16 }, "
                                                "width=(int)[ 1, 32767 ], height=(int)[ 1, 32767 ], "
                                                "framerate=(fraction)[ 0/1, 2147483647/1 ]";

// The layout of a GStreamer format name; None for any other format.
MediaSubtype SubtypeOfFormat(const char* format);

// A screen of 16 bits per pixel or less shows only the 16-bit layouts, one of 17 to 24 also
// RGB24, a deeper one the 16-bit and the 32-bit layouts.
bool PassesScreenDepth(MediaSubtype subtype, int screenBitsPerPixel);

// The media type of fixed caps of a handled layout; false for any other caps.
bool MediaTypeFromCaps(GstCaps* caps, CMediaType* type);

// Same layout, size, rectangles and rows; the frame time may differ.
bool IsSameVideoType(const CMediaType& a, const CMediaType& b);

// The caps on the other side of the element for caps on the side of direction, while method
// is requested: towards the source pad the frame rate is doubled for a double-rate method and
// the picture is progressive for every method but 0; towards the sink pad the reverse, with
// the layouts limited to those accepted. A new reference.
GstCaps* TransformDeInterlaceCaps(GstCaps* caps, GstPadDirection direction, int method,
    const std::function<bool(MediaSubtype)>& accepted);

// Output caps for fixed input caps while method is in force. A new reference.
GstCaps* OutputCapsFor(GstCaps* input, int method);
