#pragma once
// Sharpening of an output frame in place.

#include "deinterlace/frame_layout.h"
#include "deinterlace/row_kernels.h"

#include <memory>

// Sharpens a frame while its rows are written, bottom row first: each row is sharpened as soon
// as the row above it has been written, while the three rows are still in the cache, so that
// building and sharpening a frame pass over its memory once. Every row but the bottom one and
// the two top ones is sharpened, each from the unsharpened rows around it, which the kernel
// keeps in three scratch rows. Frames under 4 rows or 3 pixels wide stay as they are, and so
// does the frame when the scratch rows cannot be had.
class FrameSharpener {
public:
    // frame is the first stored byte of a buffer the layout fits in.
    FrameSharpener(const FrameLayout& layout, const SharpenKernel& kernel, BYTE* frame);

    // Row y, the next row in order, holds its final unsharpened pixels.
    void RowWritten(LONG y);

private:
    BYTE* ScratchRow(LONG y) const;

    const FrameLayout& m_layout;
    const SharpenKernel& m_kernel;
    BYTE* m_frame;
    std::size_t m_scratchBytes = 0;
    std::unique_ptr<BYTE[]> m_scratch;
};

// Sharpens a finished frame.
void SharpenFrame(const FrameLayout& layout, const SharpenKernel& kernel, BYTE* frame);
