/*
 * Sharpens a frame in place one row behind its writer, so RowWritten must be called for every row
 * in order from 0.
 */
#include "deinterlace/sharpen_frame.h"

#include <new>

FrameSharpener::FrameSharpener(const FrameLayout& layout, const SharpenKernel& kernel, BYTE* frame)
    : m_layout(layout)
    , m_kernel(kernel)
    , m_frame(frame)
{
    if (layout.height < 4 || layout.width < 3)
        return;
    m_scratchBytes = kernel.scratchBytesPerPixel * static_cast<std::size_t>(layout.width);
    // A failed allocation leaves m_scratch null, which turns RowWritten into a no-op.
    m_scratch.reset(new (std::nothrow) BYTE[3 * m_scratchBytes]);
}

// Rows take the three scratch rows in turn.
BYTE* FrameSharpener::ScratchRow(LONG y) const
{
    return m_scratch.get() + static_cast<std::size_t>(y % 3) * m_scratchBytes;
}

void FrameSharpener::RowWritten(LONG y)
{
    if (!m_scratch)
        return;
    const BYTE* row = m_layout.Row(m_frame, y);
    // The kernel keeps every later row while it sharpens the row above it.
    if (y < 2) {
        m_kernel.keep(row, ScratchRow(y), m_layout.width);
        return;
    }
    const LONG centre = y - 1;
    // With height 6, rows 1 to 3 are sharpened; the call for row 5 gives centre 4 and stops here.
    if (centre > m_layout.height - 3)
        return;
    // ScratchRow(y) reuses the slot of row y - 3, which no later row reads.
    m_kernel.sharpen(ScratchRow(centre - 1), ScratchRow(centre), row, ScratchRow(y), m_layout.Row(m_frame, centre),
        m_layout.width);
}

void SharpenFrame(const FrameLayout& layout, const SharpenKernel& kernel, BYTE* frame)
{
    FrameSharpener sharpener(layout, kernel, frame);
    for (LONG y = 0; y < layout.height; ++y)
        sharpener.RowWritten(y);
}
