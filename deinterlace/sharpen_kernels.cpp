#include "deinterlace/kernel_support.h"
#include "deinterlace/row_kernels.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// The level is a template argument so that the compiler knows the value range of every term.
// All terms fit in 16 bits (8 x 5 x 255 at most), and saying so lets the loops run in 16-bit
// vector lanes. The weights sum to 4, so flat areas stay as they are.
template <int level, int channelMax>
inline int SharpenChannel(int centre, int up, int down, int left, int right)
{
    const auto around = static_cast<std::int16_t>(up + down + left + right);
    const auto weighted = static_cast<std::int16_t>(8 * level * centre - (2 * level - 1) * around);
    const auto v = static_cast<std::int16_t>(weighted >> 2);
    return v < 0 ? 0 : (v > channelMax ? channelMax : v);
}

template <std::size_t pixelBytes>
void KeepBytes(const BYTE* row, BYTE* scratch, LONG width)
{
    std::memcpy(scratch, row, static_cast<std::size_t>(width) * pixelBytes);
}

// 24- and 32-bit layouts: every byte is a channel, except the fourth byte of 32-bit pixels.
template <std::size_t pixelBytes, int level>
ROW_KERNEL void SharpenBytes(const BYTE* __restrict previous, const BYTE* __restrict current,
    const BYTE* __restrict next, BYTE* __restrict out, LONG width)
{
    if (width < 3)
        return;
    const std::size_t end = static_cast<std::size_t>(width - 1) * pixelBytes;
    for (std::size_t i = pixelBytes; i < end; ++i)
        out[i] = static_cast<BYTE>(SharpenChannel<level, 255>(
            current[i], previous[i], next[i], current[i - pixelBytes], current[i + pixelBytes]));
    // Puts back the fourth bytes, which the loop above treated as a channel to stay vectorised.
    if constexpr (pixelBytes == 4) {
        const std::size_t last = static_cast<std::size_t>(width) - 1;
        for (std::size_t x = 1; x < last; ++x) {
            const DWORD sharpened = LoadWord<DWORD>(out + 4 * x);
            StoreWord(out + 4 * x, (sharpened & 0x00FFFFFFu) | (LoadWord<DWORD>(current + 4 * x) & 0xFF000000u));
        }
    }
}

// 16-bit layouts: blue in bits 0..4, green above it with greenBits bits, red in the five bits
// above green. Scratch rows hold the blue, green and red planes one after the other.
template <int greenBits>
ROW_KERNEL void KeepPlanes(const BYTE* __restrict row, BYTE* __restrict scratch, LONG width)
{
    constexpr int greenMax = (1 << greenBits) - 1;
    const std::size_t pixels = static_cast<std::size_t>(width);
    WORD* __restrict blue = reinterpret_cast<WORD*>(scratch);
    WORD* __restrict green = blue + pixels;
    WORD* __restrict red = green + pixels;
    for (std::size_t x = 0; x < pixels; ++x) {
        const WORD pixel = LoadWord<WORD>(row + 2 * x);
        blue[x] = pixel & 31;
        green[x] = (pixel >> 5) & greenMax;
        red[x] = (pixel >> (5 + greenBits)) & 31;
    }
}

template <int level, int channelMax>
inline int SharpenPlane(const WORD* up, const WORD* centre, const WORD* down, std::size_t i)
{
    return SharpenChannel<level, channelMax>(centre[i], up[i], down[i], centre[i - 1], centre[i + 1]);
}

// keepBits (bit 15 of RGB555) stay as they are in out.
template <int greenBits, WORD keepBits, int level>
ROW_KERNEL void SharpenPlanes(const BYTE* __restrict previous, const BYTE* __restrict current,
    const BYTE* __restrict next, BYTE* __restrict out, LONG width)
{
    constexpr int greenMax = (1 << greenBits) - 1;
    if (width < 3)
        return;
    const std::size_t pixels = static_cast<std::size_t>(width);
    const WORD* __restrict up = reinterpret_cast<const WORD*>(previous);
    const WORD* __restrict centre = reinterpret_cast<const WORD*>(current);
    const WORD* __restrict down = reinterpret_cast<const WORD*>(next);
    for (std::size_t x = 1; x + 1 < pixels; ++x) {
        const int blue = SharpenPlane<level, 31>(up, centre, down, x);
        const int green = SharpenPlane<level, greenMax>(up, centre, down, pixels + x);
        const int red = SharpenPlane<level, 31>(up, centre, down, 2 * pixels + x);
        const WORD kept = LoadWord<WORD>(out + 2 * x) & keepBits;
        StoreWord(out + 2 * x, static_cast<WORD>(kept | (red << (5 + greenBits)) | (green << 5) | blue));
    }
}

template <template <int> class Kernel>
constexpr std::array<SharpenKernel, 5> kByLevel { Kernel<1>::kernel, Kernel<2>::kernel, Kernel<3>::kernel,
    Kernel<4>::kernel, Kernel<5>::kernel };

template <int level>
struct Sharpen24 {
    static constexpr SharpenKernel kernel { 3, KeepBytes<3>, SharpenBytes<3, level> };
};
template <int level>
struct Sharpen32 {
    static constexpr SharpenKernel kernel { 4, KeepBytes<4>, SharpenBytes<4, level> };
};
template <int level>
struct Sharpen555 {
    static constexpr SharpenKernel kernel { 6, KeepPlanes<5>, SharpenPlanes<5, 0x8000, level> };
};
template <int level>
struct Sharpen565 {
    static constexpr SharpenKernel kernel { 6, KeepPlanes<6>, SharpenPlanes<6, 0, level> };
};

} // namespace

const SharpenKernel* SharpenKernelFor(MediaSubtype subtype, int level)
{
    if (level < 1 || level > 5)
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(level - 1);
    switch (subtype) {
    case MediaSubtype::RGB24:
        return &kByLevel<Sharpen24>[index];
    case MediaSubtype::RGB32:
    case MediaSubtype::ARGB32:
        return &kByLevel<Sharpen32>[index];
    case MediaSubtype::RGB555:
        return &kByLevel<Sharpen555>[index];
    case MediaSubtype::RGB565:
        return &kByLevel<Sharpen565>[index];
    case MediaSubtype::None:
        break;
    }
    return nullptr;
}
