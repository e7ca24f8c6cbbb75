#include "deinterlace/kernel_support.h"
#include "deinterlace/row_kernels.h"

#include <cstddef>

namespace {

PIXEL_KERNEL void Average24(const BYTE* __restrict first, const BYTE* __restrict second, BYTE* __restrict out, LONG width)
{
    const std::size_t bytes = static_cast<std::size_t>(width) * 3;
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<BYTE>((first[i] + second[i]) >> 1);
}

// Averages all channels of a word at once: a & b is what both share, (a ^ b) >> 1 half of the
// rest. halfMask drops the bit each channel receives from the one above it in the shift, so no
// channel borrows from its neighbour; the mean of two channel values never carries out.
// channelBits keeps the colour channels, and keepFromFirst what the first row passes on.
template <class Word, Word halfMask, Word channelBits, Word keepFromFirst>
PIXEL_KERNEL void AverageWords(const BYTE* __restrict first, const BYTE* __restrict second, BYTE* __restrict out, LONG width)
{
    const std::size_t pixels = static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < pixels; ++x) {
        const Word a = LoadWord<Word>(first + x * sizeof(Word));
        const Word b = LoadWord<Word>(second + x * sizeof(Word));
        const Word mean = static_cast<Word>((a & b) + (((a ^ b) >> 1) & halfMask));
        StoreWord(out + x * sizeof(Word), static_cast<Word>((mean & channelBits) | (a & keepFromFirst)));
    }
}

// Fourth byte written as 0.
constexpr auto Average32 = AverageWords<DWORD, 0x7F7F7F7Fu, 0x00FFFFFFu, 0u>;
// Alpha of the first row.
constexpr auto AverageArgb32 = AverageWords<DWORD, 0x7F7F7F7Fu, 0x00FFFFFFu, 0xFF000000u>;
// Bits 4, 9 and 14 receive the channel above's lowest bit; bit 15 written as 0.
constexpr auto Average555 = AverageWords<WORD, 0x3DEF, 0x7FFF, 0>;
// Bits 4 and 10 receive the channel above's lowest bit.
constexpr auto Average565 = AverageWords<WORD, 0xFBEF, 0xFFFF, 0>;

} // namespace

InterpolateRowKernel InterpolateKernelFor(MediaSubtype subtype)
{
    switch (subtype) {
    case MediaSubtype::RGB24:
        return Average24;
    case MediaSubtype::RGB32:
        return Average32;
    case MediaSubtype::ARGB32:
        return AverageArgb32;
    case MediaSubtype::RGB555:
        return Average555;
    case MediaSubtype::RGB565:
        return Average565;
    case MediaSubtype::None:
        break;
    }
    return nullptr;
}
