#include "platform/video/packed_columns.h"

#include "platform/cpu_dispatch.h"

namespace {

constexpr int kScale = 128;

inline std::uint32_t Blend(const std::uint8_t* left, int channel, unsigned weight)
{
    return (left[channel] * (kScale - weight) + left[channel + 4] * weight + kScale / 2) >> 7;
}

void SamplePortable(const std::uint8_t* row, const std::int32_t* offsets, const std::array<std::int16_t, 8>* weights,
    const std::array<int, 3>& channels, std::uint32_t* out, std::size_t count)
{
    for (std::size_t x = 0; x < count; ++x) {
        const std::uint8_t* left = row + offsets[x];
        const auto weight = unsigned(weights[x][1]);
        out[x] = 0xff000000u | Blend(left, channels[0], weight) << 16 | Blend(left, channels[1], weight) << 8
            | Blend(left, channels[2], weight);
    }
}

#ifdef PIXEL_INTRINSICS
// Two columns in the two halves: both source pixels of a column in one 8-byte load, their
// channels set side by side in 16-bit lanes, and one multiply-add by the column's weights
// gives the four sums of the column.
__attribute__((target("avx2"))) inline __m256i ColumnPair(const std::uint8_t* row, const std::int32_t* offsets,
    const std::array<std::int16_t, 8>* weights, __m256i spread)
{
    const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + offsets[0]));
    const __m128i second = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + offsets[1]));
    const __m256i pixels = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1), spread);
    return _mm256_madd_epi16(pixels, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)));
}

__attribute__((target("avx2"))) void SampleAvx2(const std::uint8_t* row, const std::int32_t* offsets,
    const std::array<std::int16_t, 8>* weights, const std::array<int, 3>& channels, std::uint32_t* out, std::size_t count)
{
    // Blue, green and red of the left and the right pixel, each into a 16-bit lane; the fourth
    // lane pair stays 0 and becomes the opaque alpha.
    const auto at = [](int byte) { return char(byte); };
    constexpr char zero = char(0x80);
    const __m128i spread128 = _mm_setr_epi8(at(channels[2]), zero, at(channels[2] + 4), zero, at(channels[1]), zero,
        at(channels[1] + 4), zero, at(channels[0]), zero, at(channels[0] + 4), zero, zero, zero, zero, zero);
    const __m256i spread = _mm256_broadcastsi128_si256(spread128);
    const __m256i rounding = _mm256_set1_epi16(kScale / 2);
    const __m256i opaque = _mm256_set1_epi32(int(0xff000000u));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        // Packing interleaves the halves: columns 0 2 4 6 in the low half, 1 3 5 7 in the high.
        const __m256i low = _mm256_packs_epi32(ColumnPair(row, offsets + x, weights + x, spread),
            ColumnPair(row, offsets + x + 2, weights + x + 2, spread));
        const __m256i high = _mm256_packs_epi32(ColumnPair(row, offsets + x + 4, weights + x + 4, spread),
            ColumnPair(row, offsets + x + 6, weights + x + 6, spread));
        const __m256i bytes = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(low, rounding), 7),
            _mm256_srli_epi16(_mm256_add_epi16(high, rounding), 7));
        const __m256i pixels = _mm256_or_si256(_mm256_permutevar8x32_epi32(bytes, order), opaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixels);
    }
    SamplePortable(row, offsets + x, weights + x, channels, out + x, count - x);
}
#endif

} // namespace

void PackedColumns::Clear()
{
    m_offsets.clear();
    m_weights.clear();
}

void PackedColumns::Add(std::int32_t pixelOffset, std::uint16_t weight)
{
    const auto second = std::int16_t(weight);
    const auto first = std::int16_t(kScale - weight);
    m_offsets.push_back(pixelOffset);
    m_weights.push_back({ first, second, first, second, first, second, first, second });
}

void PackedColumns::SetChannels(int red, int green, int blue)
{
    m_channels = { red, green, blue };
}

void PackedColumns::Sample(const std::uint8_t* row, std::uint32_t* out) const
{
#ifdef PIXEL_INTRINSICS
    if (CpuHasAvx2()) {
        SampleAvx2(row, m_offsets.data(), m_weights.data(), m_channels, out, m_offsets.size());
        return;
    }
#endif
    SamplePortable(row, m_offsets.data(), m_weights.data(), m_channels, out, m_offsets.size());
}
