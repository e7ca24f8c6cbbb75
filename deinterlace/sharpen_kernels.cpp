#include "deinterlace/kernel_support.h"
#include "deinterlace/row_kernels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// floor((8L x m - (2L-1) x around) / 4) clamped to 0 .. channelMax, computed as 2L x m minus
// the ceiling of (2L-1) x around / 4, which is whole multiples of around plus a rounded-up
// quarter or three quarters of it: a few shifts and adds where the formula as written takes
// two multiplications and a signed division. Every term stays under 2560, so the loops run in
// 16-bit vector lanes. The level is a template argument so that each level gets its own
// sequence.
template <int level, int channelMax>
inline WORD SharpenChannel(WORD centre, WORD around)
{
    constexpr int k = 2 * level - 1;
    const auto fraction = static_cast<WORD>((k & 3) == 1 ? (around + 3) >> 2 : around - (around >> 2));
    const auto taken = static_cast<WORD>((k >> 2) * around + fraction);
    const auto v = static_cast<std::int16_t>(2 * level * centre - taken);
    return static_cast<WORD>(v < 0 ? 0 : (v > channelMax ? channelMax : v));
}

// Both bytes of a 16-bit word as two 8-bit channels, from the words at the same place in the
// five pixels.
template <int level>
inline WORD SharpenBytePair(WORD centre, WORD up, WORD down, WORD left, WORD right)
{
    const auto lowAround = static_cast<WORD>((up & 0xFF) + (down & 0xFF) + (left & 0xFF) + (right & 0xFF));
    const auto highAround = static_cast<WORD>((up >> 8) + (down >> 8) + (left >> 8) + (right >> 8));
    const WORD low = SharpenChannel<level, 255>(centre & 0xFF, lowAround);
    const WORD high = SharpenChannel<level, 255>(centre >> 8, highAround);
    return static_cast<WORD>(low | (high << 8));
}

template <std::size_t pixelBytes>
void KeepBytes(const BYTE* row, BYTE* scratch, LONG width)
{
    std::memcpy(scratch, row, static_cast<std::size_t>(width) * pixelBytes);
}

// 24- and 32-bit layouts: every byte is a channel, except the fourth byte of 32-bit pixels;
// scratch rows are plain copies. This loop walks the inner bytes in 16-bit words, whose bytes
// split into two lanes with a mask and a shift, which the compiler vectorises well; the AVX2
// kernel below widens them by interleaving instead. Sharpens the bytes from .. to-1 of out (for
// 32-bit pixels, from a pixel's first byte to a pixel's last) and keeps those of the row below.
template <std::size_t pixelBytes, int level>
inline void SharpenByteRange(const BYTE* __restrict previous, const BYTE* __restrict current,
    const BYTE* __restrict nextRow, BYTE* __restrict nextScratch, BYTE* __restrict out, std::size_t from,
    std::size_t to)
{
    std::size_t i = from;
    for (; i + 2 <= to; i += 2) {
        const auto down = LoadWord<WORD>(nextRow + i);
        StoreWord(nextScratch + i, down);
        StoreWord(out + i,
            SharpenBytePair<level>(LoadWord<WORD>(current + i), LoadWord<WORD>(previous + i), down,
                LoadWord<WORD>(current + i - pixelBytes), LoadWord<WORD>(current + i + pixelBytes)));
    }
    // An odd number of bytes (24-bit rows) leaves the last one.
    if (i < to) {
        nextScratch[i] = nextRow[i];
        out[i] = static_cast<BYTE>(SharpenChannel<level, 255>(current[i],
            static_cast<WORD>(previous[i] + nextRow[i] + current[i - pixelBytes] + current[i + pixelBytes])));
    }
    // Puts back the fourth bytes, which the loop above treated as a channel to stay vectorised.
    if constexpr (pixelBytes == 4) {
        for (std::size_t at = from; at < to; at += 4) {
            const DWORD sharpened = LoadWord<DWORD>(out + at);
            StoreWord(out + at, (sharpened & 0x00FFFFFFu) | (LoadWord<DWORD>(current + at) & 0xFF000000u));
        }
    }
}

// The first and last pixel of the row below, which no loop keeps.
template <std::size_t pixelBytes>
inline void KeepEdgeBytes(const BYTE* nextRow, BYTE* nextScratch, std::size_t rowBytes)
{
    std::memcpy(nextScratch, nextRow, pixelBytes);
    std::memcpy(nextScratch + rowBytes - pixelBytes, nextRow + rowBytes - pixelBytes, pixelBytes);
}

template <std::size_t pixelBytes, int level>
PIXEL_KERNEL void SharpenBytes(const BYTE* __restrict previous, const BYTE* __restrict current,
    const BYTE* __restrict nextRow, BYTE* __restrict nextScratch, BYTE* __restrict out, LONG width)
{
    const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(width);
    SharpenByteRange<pixelBytes, level>(previous, current, nextRow, nextScratch, out, pixelBytes,
        rowBytes - pixelBytes);
    KeepEdgeBytes<pixelBytes>(nextRow, nextScratch, rowBytes);
}

#ifdef PIXEL_INTRINSICS
__attribute__((target("avx2"))) inline __m256i LoadLanes(const void* at)
{
    return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

// The formula in 16-bit lanes for every level: no term passes 2805, and packing to bytes
// clamps at 0 and 255.
template <int level>
__attribute__((target("avx2"))) inline __m256i SharpenWords(__m256i centre, __m256i around)
{
    constexpr int k = 2 * level - 1;
    const __m256i fraction = (k & 3) == 1
        ? _mm256_srli_epi16(_mm256_add_epi16(around, _mm256_set1_epi16(3)), 2)
        : _mm256_sub_epi16(around, _mm256_srli_epi16(around, 2));
    __m256i taken = fraction;
    for (int whole = 0; whole < (k >> 2); ++whole)
        taken = _mm256_add_epi16(taken, around);
    return _mm256_sub_epi16(_mm256_mullo_epi16(centre, _mm256_set1_epi16(2 * level)), taken);
}

// Thirty-two channel bytes a step: the bytes of two rows interleaved, so that one multiply-add
// by ones sums each pair into a 16-bit lane, and the lanes come back in order when packed.
template <std::size_t pixelBytes, int level>
__attribute__((target("avx2"))) void SharpenBytesAvx2(const BYTE* __restrict previous,
    const BYTE* __restrict current, const BYTE* __restrict nextRow, BYTE* __restrict nextScratch,
    BYTE* __restrict out, LONG width)
{
    const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(width);
    const std::size_t end = rowBytes - pixelBytes;
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fourthBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    std::size_t i = pixelBytes;
    for (; i + 32 <= end; i += 32) {
        const __m256i down = LoadLanes(nextRow + i);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(nextScratch + i), down);
        const __m256i up = LoadLanes(previous + i);
        const __m256i left = LoadLanes(current + i - pixelBytes);
        const __m256i right = LoadLanes(current + i + pixelBytes);
        const __m256i centre = LoadLanes(current + i);
        const __m256i aroundLow = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(up, down), ones),
            _mm256_maddubs_epi16(_mm256_unpacklo_epi8(left, right), ones));
        const __m256i aroundHigh = _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(up, down), ones),
            _mm256_maddubs_epi16(_mm256_unpackhi_epi8(left, right), ones));
        __m256i sharpened = _mm256_packus_epi16(SharpenWords<level>(_mm256_unpacklo_epi8(centre, zero), aroundLow),
            SharpenWords<level>(_mm256_unpackhi_epi8(centre, zero), aroundHigh));
        if constexpr (pixelBytes == 4)
            sharpened = _mm256_blendv_epi8(sharpened, centre, fourthBytes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), sharpened);
    }
    SharpenByteRange<pixelBytes, level>(previous, current, nextRow, nextScratch, out, i, end);
    KeepEdgeBytes<pixelBytes>(nextRow, nextScratch, rowBytes);
}
#endif

// 16-bit layouts: blue in bits 0..4, green above it with greenBits bits, red in the five bits
// above green. Scratch rows hold two 16-bit planes, one after the other: blue and red in the
// low and high byte of one word, green in the other. Each pixel is so unpacked once, when its
// row is read as the row below, and not once for each of the five pixels that read it; the
// sums of four neighbours stay under 256 in each byte, so that blue and red are summed
// together; and at four bytes a pixel the scratch rows of a 1920-pixel frame are small enough
// for the first-level cache.
template <int greenBits>
struct Planes {
    static constexpr WORD greenMax = (1 << greenBits) - 1;
    static constexpr int redShift = 5 + greenBits;

    static WORD BlueAndRed(WORD pixel)
    {
        return static_cast<WORD>((pixel & 31) | ((pixel >> (redShift - 8)) & 0x1F00));
    }
    static WORD Green(WORD pixel) { return static_cast<WORD>((pixel >> 5) & greenMax); }

    Planes(BYTE* scratch, std::size_t pixels)
        : blueAndRed(reinterpret_cast<WORD*>(scratch))
        , green(blueAndRed + pixels)
    {
    }

    void Keep(std::size_t x, WORD pixel) const
    {
        blueAndRed[x] = BlueAndRed(pixel);
        green[x] = Green(pixel);
    }

    WORD* blueAndRed;
    WORD* green;
};

template <int greenBits>
PIXEL_KERNEL void KeepPlanes(const BYTE* __restrict row, BYTE* __restrict scratch, LONG width)
{
    const std::size_t pixels = static_cast<std::size_t>(width);
    const Planes<greenBits> planes(scratch, pixels);
    for (std::size_t x = 0; x < pixels; ++x)
        planes.Keep(x, LoadWord<WORD>(row + 2 * x));
}

inline WORD Around(const WORD* __restrict up, const WORD* __restrict centre, WORD down, std::size_t x)
{
    return static_cast<WORD>(up[x] + down + centre[x - 1] + centre[x + 1]);
}

// Sharpens the pixels from .. to-1 of out; keepBits (bit 15 of RGB555) stay as they are.
template <int greenBits, WORD keepBits, int level>
inline void SharpenPlanePixels(const BYTE* __restrict previous, const BYTE* __restrict current,
    const BYTE* __restrict nextRow, BYTE* __restrict nextScratch, BYTE* __restrict out, std::size_t pixels,
    std::size_t from, std::size_t to)
{
    using Layout = Planes<greenBits>;
    const WORD* __restrict upBlueAndRed = reinterpret_cast<const WORD*>(previous);
    const WORD* __restrict upGreen = upBlueAndRed + pixels;
    const WORD* __restrict blueAndRed = reinterpret_cast<const WORD*>(current);
    const WORD* __restrict green = blueAndRed + pixels;
    WORD* __restrict keptBlueAndRed = reinterpret_cast<WORD*>(nextScratch);
    WORD* __restrict keptGreen = keptBlueAndRed + pixels;
    for (std::size_t x = from; x < to; ++x) {
        const WORD down = LoadWord<WORD>(nextRow + 2 * x);
        const WORD downBlueAndRed = Layout::BlueAndRed(down);
        const WORD downGreen = Layout::Green(down);
        keptBlueAndRed[x] = downBlueAndRed;
        keptGreen[x] = downGreen;
        const WORD aroundBlueAndRed = Around(upBlueAndRed, blueAndRed, downBlueAndRed, x);
        const WORD b = SharpenChannel<level, 31>(blueAndRed[x] & 0xFF, aroundBlueAndRed & 0xFF);
        const WORD r = SharpenChannel<level, 31>(blueAndRed[x] >> 8, aroundBlueAndRed >> 8);
        const WORD g = SharpenChannel<level, Layout::greenMax>(green[x], Around(upGreen, green, downGreen, x));
        WORD kept = 0;
        if constexpr (keepBits != 0)
            kept = LoadWord<WORD>(out + 2 * x) & keepBits;
        StoreWord(out + 2 * x, static_cast<WORD>(kept | (r << Layout::redShift) | (g << 5) | b));
    }
}

// The edge pixels of the row below, which no loop keeps.
template <int greenBits>
inline void KeepEdges(const BYTE* nextRow, BYTE* nextScratch, std::size_t pixels)
{
    const Planes<greenBits> nextPlanes(nextScratch, pixels);
    nextPlanes.Keep(0, LoadWord<WORD>(nextRow));
    nextPlanes.Keep(pixels - 1, LoadWord<WORD>(nextRow + 2 * (pixels - 1)));
}

template <int greenBits, WORD keepBits, int level>
PIXEL_KERNEL void SharpenPlanes(const BYTE* __restrict previous, const BYTE* __restrict current,
    const BYTE* __restrict nextRow, BYTE* __restrict nextScratch, BYTE* __restrict out, LONG width)
{
    const std::size_t pixels = static_cast<std::size_t>(width);
    SharpenPlanePixels<greenBits, keepBits, level>(previous, current, nextRow, nextScratch, out, pixels, 1,
        pixels - 1);
    KeepEdges<greenBits>(nextRow, nextScratch, pixels);
}

#ifdef PIXEL_INTRINSICS
// Levels 1 and 2 (2 is the default) keep every term of the formula under 256 for channels of
// five and six bits, so that blue and red, the two bytes of one plane word, are sharpened
// together in byte arithmetic (saturating subtraction for the clamp at 0, byte minimum for the
// top), and green in the same instructions. Written out by hand because the compiler widens
// bytes to 16-bit lanes. The planes are the portable loop's; the row's last pixels, fewer than
// a vector step, are left to it.
template <int level>
__attribute__((target("avx2"))) inline __m256i SharpenLanes(__m256i centre, __m256i around, __m256i channelMax)
{
    static_assert(level == 1 || level == 2);
    const __m256i sixBits = _mm256_set1_epi8(0x3F);
    if constexpr (level == 1) {
        const __m256i roundedUp = _mm256_add_epi8(around, _mm256_set1_epi8(3));
        const __m256i taken = _mm256_and_si256(_mm256_srli_epi16(roundedUp, 2), sixBits);
        return _mm256_min_epu8(_mm256_subs_epu8(_mm256_add_epi8(centre, centre), taken), channelMax);
    } else {
        const __m256i quarter = _mm256_and_si256(_mm256_srli_epi16(around, 2), sixBits);
        const __m256i taken = _mm256_sub_epi8(around, quarter);
        // Every byte is under 64, so that no bit crosses into the byte above.
        return _mm256_min_epu8(_mm256_subs_epu8(_mm256_slli_epi16(centre, 2), taken), channelMax);
    }
}

__attribute__((target("avx2"))) inline __m256i AroundLanes(const WORD* up, const WORD* centre, __m256i down,
    std::size_t x)
{
    return _mm256_add_epi16(_mm256_add_epi16(LoadLanes(up + x), down),
        _mm256_add_epi16(LoadLanes(centre + x - 1), LoadLanes(centre + x + 1)));
}

template <int greenBits, WORD keepBits, int level>
__attribute__((target("avx2"))) void SharpenPlanesAvx2(const BYTE* __restrict previous,
    const BYTE* __restrict current, const BYTE* __restrict nextRow, BYTE* __restrict nextScratch,
    BYTE* __restrict out, LONG width)
{
    using Layout = Planes<greenBits>;
    constexpr std::size_t step = 16;
    const std::size_t pixels = static_cast<std::size_t>(width);
    const WORD* upBlueAndRed = reinterpret_cast<const WORD*>(previous);
    const WORD* upGreen = upBlueAndRed + pixels;
    const WORD* blueAndRed = reinterpret_cast<const WORD*>(current);
    const WORD* green = blueAndRed + pixels;
    WORD* keptBlueAndRed = reinterpret_cast<WORD*>(nextScratch);
    WORD* keptGreen = keptBlueAndRed + pixels;

    const __m256i blue = _mm256_set1_epi16(31);
    const __m256i red = _mm256_set1_epi16(0x1F00);
    const __m256i greenMax = _mm256_set1_epi16(Layout::greenMax);
    const __m256i blueAndRedMax = _mm256_set1_epi8(31);
    const __m256i kept = _mm256_set1_epi16(static_cast<short>(keepBits));
    std::size_t x = 1;
    for (; x + step < pixels; x += step) {
        const __m256i down = LoadLanes(nextRow + 2 * x);
        const __m256i downBlueAndRed = _mm256_or_si256(_mm256_and_si256(down, blue),
            _mm256_and_si256(_mm256_srli_epi16(down, Layout::redShift - 8), red));
        const __m256i downGreen = _mm256_and_si256(_mm256_srli_epi16(down, 5), greenMax);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(keptBlueAndRed + x), downBlueAndRed);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(keptGreen + x), downGreen);

        const __m256i sharpBlueAndRed = SharpenLanes<level>(LoadLanes(blueAndRed + x),
            AroundLanes(upBlueAndRed, blueAndRed, downBlueAndRed, x), blueAndRedMax);
        const __m256i sharpGreen
            = SharpenLanes<level>(LoadLanes(green + x), AroundLanes(upGreen, green, downGreen, x), greenMax);
        __m256i pixel = _mm256_or_si256(_mm256_and_si256(sharpBlueAndRed, blue),
            _mm256_slli_epi16(_mm256_andnot_si256(_mm256_set1_epi16(0xFF), sharpBlueAndRed), Layout::redShift - 8));
        pixel = _mm256_or_si256(pixel, _mm256_slli_epi16(sharpGreen, 5));
        if constexpr (keepBits != 0)
            pixel = _mm256_or_si256(pixel, _mm256_and_si256(LoadLanes(out + 2 * x), kept));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * x), pixel);
    }
    SharpenPlanePixels<greenBits, keepBits, level>(previous, current, nextRow, nextScratch, out, pixels, x,
        pixels - 1);
    KeepEdges<greenBits>(nextRow, nextScratch, pixels);
}
#endif

template <std::size_t pixelBytes>
const SharpenKernel* ByteKernel(std::size_t index)
{
    constexpr auto keep = KeepBytes<pixelBytes>;
    static constexpr std::array<SharpenKernel, 5> portable { {
        { pixelBytes, keep, SharpenBytes<pixelBytes, 1> },
        { pixelBytes, keep, SharpenBytes<pixelBytes, 2> },
        { pixelBytes, keep, SharpenBytes<pixelBytes, 3> },
        { pixelBytes, keep, SharpenBytes<pixelBytes, 4> },
        { pixelBytes, keep, SharpenBytes<pixelBytes, 5> },
    } };
#ifdef PIXEL_INTRINSICS
    static constexpr std::array<SharpenKernel, 5> interleaved { {
        { pixelBytes, keep, SharpenBytesAvx2<pixelBytes, 1> },
        { pixelBytes, keep, SharpenBytesAvx2<pixelBytes, 2> },
        { pixelBytes, keep, SharpenBytesAvx2<pixelBytes, 3> },
        { pixelBytes, keep, SharpenBytesAvx2<pixelBytes, 4> },
        { pixelBytes, keep, SharpenBytesAvx2<pixelBytes, 5> },
    } };
    if (CpuHasAvx2())
        return &interleaved[index];
#endif
    return &portable[index];
}

template <int greenBits, WORD keepBits>
const SharpenKernel* SixteenBitKernel(std::size_t index)
{
    constexpr auto keep = KeepPlanes<greenBits>;
    static constexpr std::array<SharpenKernel, 5> portable { {
        { 4, keep, SharpenPlanes<greenBits, keepBits, 1> },
        { 4, keep, SharpenPlanes<greenBits, keepBits, 2> },
        { 4, keep, SharpenPlanes<greenBits, keepBits, 3> },
        { 4, keep, SharpenPlanes<greenBits, keepBits, 4> },
        { 4, keep, SharpenPlanes<greenBits, keepBits, 5> },
    } };
#ifdef PIXEL_INTRINSICS
    static constexpr std::array<SharpenKernel, 2> bytewise { {
        { 4, keep, SharpenPlanesAvx2<greenBits, keepBits, 1> },
        { 4, keep, SharpenPlanesAvx2<greenBits, keepBits, 2> },
    } };
    if (CpuHasAvx2() && index < bytewise.size())
        return &bytewise[index];
#endif
    return &portable[index];
}

} // namespace

const SharpenKernel* SharpenKernelFor(MediaSubtype subtype, int level)
{
    if (level < 1 || level > 5)
        return nullptr;
    const std::size_t index = static_cast<std::size_t>(level - 1);
    switch (subtype) {
    case MediaSubtype::RGB24:
        return ByteKernel<3>(index);
    case MediaSubtype::RGB32:
    case MediaSubtype::ARGB32:
        return ByteKernel<4>(index);
    case MediaSubtype::RGB555:
        return SixteenBitKernel<5, 0x8000>(index);
    case MediaSubtype::RGB565:
        return SixteenBitKernel<6, 0>(index);
    case MediaSubtype::None:
        break;
    }
    return nullptr;
}
