#pragma once
// Where the rows of one frame lie in its buffer.
//
// The field patterns number rows from the bottom line of the picture upwards, as they lie in
// a bottom-up bitmap: row 0 is the picture's bottom line. The odd field (rows 0, 2, 4, ...) is
// therefore the bottom line and every second line above it, the even field (rows 1, 3, 5, ...)
// the lines in between. Counting picture lines from the top as 0 .. H-1, the odd field is lines
// H-1, H-3, ...: the bottom field of a frame of even height, the top field of one of odd height.
// A frame stored top row first (negative biHeight; GStreamer stores every frame so) is walked
// from its last stored row with a negative stride, so that the fields stay the same picture
// lines whatever the storage order.

#include "deinterlace/media_type.h"

#include <cstddef>

struct FrameLayout {
    LONG width = 0; // W, pixels per row
    LONG height = 0; // H, rows
    int bitsPerPixel = 0;
    std::size_t rowLength = 0; // S, the bytes of a row that hold pixels
    std::ptrdiff_t stride = 0; // from the start of row y to the start of row y + 1
    std::size_t extent = 0; // bytes from the buffer's start to the end of its last stored row
    bool usable = false; // at least one row, and rows that neither overlap nor overflow

    static FrameLayout FromMediaType(const CMediaType& type);

    // All rows lie inside the first length bytes of a buffer.
    bool FitsIn(LONG length) const { return usable && length >= 0 && extent <= static_cast<std::size_t>(length); }

    // Row y of a buffer whose first stored byte is data; only for a layout that fits the buffer.
    template <class Byte>
    Byte* Row(Byte* data, LONG y) const
    {
        const std::ptrdiff_t bottomRow = stride < 0 ? -stride * (height - 1) : 0;
        return data + bottomRow + stride * y;
    }
};
