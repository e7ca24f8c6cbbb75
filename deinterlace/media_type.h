#pragma once
// The video type the field processor works on: the few fields of a video media type that
// describe an uncompressed RGB frame. The deinterlace element fills it from its caps.

#include "platform/types.h"

// The RGB layouts the deinterlacer handles. Pixels are little-endian; the GStreamer format
// with the same memory layout is given with each.
enum class MediaSubtype {
    None,
    RGB555, // one 16-bit word: bit 15 unused, red 14..10, green 9..5, blue 4..0 (RGB15)
    RGB565, // one 16-bit word: red 15..11, green 10..5, blue 4..0 (RGB16)
    RGB24, // B, G, R bytes (BGR)
    RGB32, // B, G, R bytes and an unused fourth byte (BGRx)
    ARGB32, // B, G, R, alpha bytes (BGRA)
};

// Bits of one pixel of a layout; 0 for none.
constexpr int BitsPerPixelOf(MediaSubtype subtype)
{
    switch (subtype) {
    case MediaSubtype::RGB555:
    case MediaSubtype::RGB565:
        return 16;
    case MediaSubtype::RGB24:
        return 24;
    case MediaSubtype::RGB32:
    case MediaSubtype::ARGB32:
        return 32;
    case MediaSubtype::None:
        break;
    }
    return 0;
}

struct VideoRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    friend constexpr bool operator==(const VideoRect&, const VideoRect&) = default;
};

// The bitmap header fields in their documented order and widths (40 bytes).
struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    // Rows of the frame; negative for a picture stored top row first.
    LONG biHeight = 0;
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;

    friend constexpr bool operator==(const BITMAPINFOHEADER&, const BITMAPINFOHEADER&) = default;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct VIDEOINFOHEADER {
    VideoRect rcSource;
    VideoRect rcTarget;
    // Duration of one frame in 100-ns units.
    REFERENCE_TIME AvgTimePerFrame = 0;
    BITMAPINFOHEADER bmiHeader;
};

struct CMediaType {
    MediaSubtype subtype = MediaSubtype::None;
    VIDEOINFOHEADER format;
    // Bytes from the start of one stored row to the next; 0 when rows follow each other
    // without padding (bits per pixel x width / 8).
    LONG rowPitch = 0;
};
