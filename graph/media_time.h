#pragma once
// Times between the interface (100-ns units) and the media runtime (nanoseconds).

#include "platform/types.h"

#include <gst/gst.h>

inline GstClockTime ToNanoseconds(REFERENCE_TIME t) { return t <= 0 ? 0 : GstClockTime(t) * 100; }

inline REFERENCE_TIME ToReferenceTime(GstClockTime ns) { return REFERENCE_TIME(ns / 100); }

// The first 100-ns unit inside a frame that starts at `ns`: a seek there shows that frame.
inline REFERENCE_TIME ToReferenceTimeInside(GstClockTime ns) { return REFERENCE_TIME((ns + 99) / 100); }
