/*
 * Turns a media type into row geometry; each early return leaves usable false, so FitsIn refuses
 * the layout even when some fields are filled.
 */
#include "deinterlace/frame_layout.h"

#include <cstdint>

FrameLayout FrameLayout::FromMediaType(const CMediaType& type)
{
    const BITMAPINFOHEADER& header = type.format.bmiHeader;
    FrameLayout layout;
    layout.width = header.biWidth;
    layout.bitsPerPixel = header.biBitCount;
    // Widened before negating, because the lowest 32-bit height has no positive counterpart; the
    // range check below then refuses it.
    const std::int64_t rows = header.biHeight < 0 ? -std::int64_t { header.biHeight } : header.biHeight;
    if (header.biWidth <= 0 || rows == 0 || rows > INT32_MAX || type.rowPitch < 0)
        return layout;
    layout.height = static_cast<LONG>(rows);
    layout.rowLength = static_cast<std::size_t>(std::int64_t { header.biBitCount } * header.biWidth / 8);
    const std::size_t pitch = type.rowPitch == 0 ? layout.rowLength : static_cast<std::size_t>(type.rowPitch);
    if (layout.rowLength == 0 || pitch < layout.rowLength)
        return layout;

    std::size_t span = 0;
    // The last row counts without padding: pitch 8, row length 6 and 3 rows give 2 * 8 + 6 = 22
    // bytes.
    if (__builtin_mul_overflow(pitch, static_cast<std::size_t>(layout.height - 1), &span)
        || __builtin_add_overflow(span, layout.rowLength, &layout.extent)
        || layout.extent > static_cast<std::size_t>(PTRDIFF_MAX))
        return layout;
    layout.stride = header.biHeight < 0 ? -static_cast<std::ptrdiff_t>(pitch) : static_cast<std::ptrdiff_t>(pitch);
    layout.usable = true;
    return layout;
}
