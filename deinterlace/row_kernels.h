#pragma once
// Per-layout pixel kernels of the field processor. Each works on one row of W pixels and
// handles the colour channels in their stored width (5 and 6 bits for the 16-bit layouts).

#include "deinterlace/media_type.h"

#include <cstddef>

// out = truncating per-channel average of two rows of the same field.
using InterpolateRowKernel = void (*)(const BYTE* first, const BYTE* second, BYTE* out, LONG width);

// Sharpening reads the unsharpened rows from scratch copies, kept in a form of the kernel's
// choosing: the bytes as they are for the 24- and 32-bit layouts, the colour channels unpacked
// into 16-bit planes for the 16-bit ones, so that they are unpacked once per row and not once
// for each of the five pixels that read them. The kernel keeps the row below as it reads it,
// so that each row is read from the frame once.
struct SharpenKernel {
    std::size_t scratchBytesPerPixel;
    // Keeps a frame row in a scratch row.
    void (*keep)(const BYTE* row, BYTE* scratch, LONG width);
    // Sharpens the inner pixels 1 .. W-2 of out, the frame row kept in current, from the scratch
    // rows of it and the row above and from nextRow, the frame row below, which it keeps in
    // nextScratch; out's first and last pixel and its non-colour bits stay. W is at least 3.
    void (*sharpen)(const BYTE* previous, const BYTE* current, const BYTE* nextRow, BYTE* nextScratch, BYTE* out,
        LONG width);
};

// Null for a layout that has none.
InterpolateRowKernel InterpolateKernelFor(MediaSubtype subtype);
// The kernel of one sharpen level 1..5; null for a layout or level that has none.
const SharpenKernel* SharpenKernelFor(MediaSubtype subtype, int level);
