#pragma once
// The diagnostics text the deinterlace filter can draw into every frame it delivers: white on
// blue in the top-left corner of the picture, telling the frame's time span, its layout and
// size, its rectangles, its frame time and the field shown.

#include "deinterlace/media_type.h"

#include <cstddef>

// The span of one output frame in 100-ns units.
struct FieldTimes {
    bool valid = false;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
};

// The field number the text shows for output field (0, 1, 2) of a method: 0 for a single
// output, else 1 when the odd field is shown and 2 for the even one.
int DiagnosticsParity(int method, int field);

// The layout's symbolic name, "MEDIASUBTYPE_RGB24" and so on; "GUID_NULL" for none.
const char* SubtypeName(MediaSubtype subtype);

// Writes the text, zero-terminated and cut to size characters, into text; returns its length.
std::size_t FormatDiagnostics(int parity, const FieldTimes& times, const CMediaType& type, int method, char* text,
    std::size_t size);

// Draws the text box into frame, a buffer of length bytes laid out as type says, cut to the
// picture. Leaves the frame as it is when it cannot draw (no such frame, no Qt application).
void DrawDiagnostics(int parity, const FieldTimes& times, const CMediaType& type, int method, BYTE* frame, LONG length);
