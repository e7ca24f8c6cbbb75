#include "platform/video/frame_scaler.h"

#include "platform/cpu_dispatch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRowScale = 128;
constexpr int kColumnScale = 128;
constexpr int kGroupWindow = 16;
constexpr int kGroupSamples = 8;
constexpr int kMatrixShift = 6;

// Where output position `centre` (0.5 is the middle of the first pixel) falls in a component:
// a subsampled component sits either on the first of the full-resolution samples it covers
// (co-sited) or in their middle.
double SourcePosition(double centre, int outSize, int fullSize, int subsampling, bool cosited)
{
    const double full = centre * fullSize / outSize - 0.5;
    const double scale = double(1 << subsampling);
    return cosited ? full / scale : (full + 0.5) / scale - 0.5;
}

template <class Taps>
void AddTap(Taps& taps, double position, int size, int scale, int step, int offset)
{
    position = std::clamp(position, 0.0, double(size - 1));
    int left = int(position);
    int weight = int(std::lround((position - left) * scale));
    if (weight == scale) {
        ++left;
        weight = 0;
    }
    const int right = std::min(left + 1, size - 1);
    taps.first.push_back(left * step + offset);
    taps.second.push_back(right * step + offset);
    taps.weight.push_back(std::uint16_t(weight));
}

// Spans of source samples, one for each output sample, where more than two fall on each:
// bilinear taps would skip samples there and let fine detail alias.
template <class Taps>
bool AddBoxes(Taps& taps, int outCount, int size, int step, int offset)
{
    const double ratio = double(size) / outCount;
    if (ratio <= 2)
        return false;
    for (int i = 0; i < outCount; ++i) {
        const int start = std::min(int(i * ratio), size - 1);
        const int end = std::clamp(int((i + 1) * ratio), start + 1, size);
        taps.first.push_back(start * step + offset);
        taps.second.push_back(end * step + offset);
        taps.weight.push_back(0);
    }
    return true;
}

PIXEL_KERNEL void AddRow(const std::uint8_t* __restrict row, std::uint32_t* __restrict sums, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        sums[i] += row[i];
}

void AverageBoxColumns(const std::uint8_t* row, const std::int32_t* first, const std::int32_t* end, int step,
    std::uint8_t* out, std::size_t count, bool paired)
{
    for (std::size_t i = 0; i < count; ++i) {
        unsigned sum = 0;
        for (std::int32_t at = first[i]; at < end[i]; at += step)
            sum += row[at];
        const unsigned samples = unsigned((end[i] - first[i]) / step);
        const auto average = std::uint8_t((sum + samples / 2) / samples);
        if (paired) {
            out[2 * i] = average;
            out[2 * i + 1] = average;
        } else {
            out[i] = average;
        }
    }
}

// Both products and the rounding fit in 16 bits (255 x 128 + 64), so the loop runs in 16-bit
// lanes.
PIXEL_KERNEL void BlendRowsPortable(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b,
    unsigned weight, std::uint8_t* __restrict out, std::size_t bytes)
{
    const auto wa = std::uint16_t(kRowScale - weight);
    const auto wb = std::uint16_t(weight);
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = std::uint8_t(std::uint16_t(a[i] * wa + b[i] * wb + kRowScale / 2) >> 7);
}

#ifdef PIXEL_INTRINSICS
// The bytes of both rows interleaved, so that one multiply-add takes both products: half the
// instructions of the compiler's widening loop, and the bytes come back in order.
__attribute__((target("avx2"))) void BlendRowsAvx2(const std::uint8_t* __restrict a,
    const std::uint8_t* __restrict b, unsigned weight, std::uint8_t* __restrict out, std::size_t bytes)
{
    const __m256i weights = _mm256_set1_epi16(short(weight << 8 | (kRowScale - weight)));
    const __m256i rounding = _mm256_set1_epi16(kRowScale / 2);
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i low = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(first, second), weights);
        const __m256i high = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(first, second), weights);
        const __m256i blended = _mm256_packus_epi16(_mm256_srli_epi16(_mm256_add_epi16(low, rounding), 7),
            _mm256_srli_epi16(_mm256_add_epi16(high, rounding), 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), blended);
    }
    BlendRowsPortable(a + i, b + i, weight, out + i, bytes - i);
}
#endif

// weight (of b) is below kRowScale, which keeps both weights in the signed bytes of the
// multiply-add.
void BlendRows(const std::uint8_t* a, const std::uint8_t* b, unsigned weight, std::uint8_t* out, std::size_t bytes)
{
#ifdef PIXEL_INTRINSICS
    if (CpuHasAvx2()) {
        BlendRowsAvx2(a, b, weight, out, bytes);
        return;
    }
#endif
    BlendRowsPortable(a, b, weight, out, bytes);
}

// Each sample goes out twice when `paired`: one chroma sample for each two output pixels.
void SampleColumns(const std::uint8_t* __restrict row, const std::int32_t* __restrict first,
    const std::int32_t* __restrict second, const std::uint16_t* __restrict weight, std::uint8_t* __restrict out, std::size_t count,
    bool paired)
{
    for (std::size_t i = 0; i < count; ++i) {
        const auto sample = std::uint8_t((row[first[i]] * (kColumnScale - weight[i]) + row[second[i]] * weight[i] + kColumnScale / 2) >> 7);
        if (paired) {
            out[2 * i] = sample;
            out[2 * i + 1] = sample;
        } else {
            out[i] = sample;
        }
    }
}

#ifdef PIXEL_INTRINSICS
// Each group is one unaligned load, a byte shuffle and a multiply-add: the processor has no
// fast gather, and a group's samples lie close together at any sensible scale.
template <bool paired, class Group>
__attribute__((target("ssse3"))) void SampleGroups(const std::uint8_t* row, const Group* groups, std::size_t count, std::uint8_t* out)
{
    const __m128i rounding = _mm_set1_epi16(kColumnScale / 2);
    for (std::size_t g = 0; g < count; ++g) {
        const Group& group = groups[g];
        const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + group.base));
        const __m128i pairs = _mm_shuffle_epi8(window, _mm_load_si128(reinterpret_cast<const __m128i*>(group.pick)));
        const __m128i sums = _mm_maddubs_epi16(pairs, _mm_load_si128(reinterpret_cast<const __m128i*>(group.weights)));
        const __m128i words = _mm_srli_epi16(_mm_add_epi16(sums, rounding), 7);
        const __m128i samples = _mm_packus_epi16(words, words);
        if constexpr (paired) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(samples, samples));
            out += 2 * group.count;
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), samples);
            out += group.count;
        }
    }
}

#endif

// The high half of a 16 x 16-bit product: one instruction per vector of sixteen.
inline std::uint16_t MulHigh(std::uint16_t a, std::uint16_t b)
{
    return std::uint16_t((std::uint32_t(a) * b) >> 16);
}

inline std::uint32_t Saturate(std::uint16_t value)
{
    return std::min<std::uint32_t>(value >> kMatrixShift, 255);
}

// Every term is positive and below 2^16, and negative results saturate at 0, so the whole
// conversion runs in 16-bit lanes.
PIXEL_KERNEL void YuvToRgbRow(const std::uint8_t* __restrict y, const std::uint8_t* __restrict u,
    const std::uint8_t* __restrict v, std::uint32_t* __restrict out, int count, FrameScaler::Matrix m)
{
    for (int i = 0; i < count; ++i) {
        const std::uint16_t luma = MulHigh(std::uint16_t(y[i] << 8), m.y);
        const auto cb = std::uint16_t(u[i] << 8);
        const auto cr = std::uint16_t(v[i] << 8);
        const std::uint16_t red = luma + MulHigh(cr, m.rv);
        const std::uint16_t blue = luma + MulHigh(cb, m.bu);
        const std::uint16_t greenUp = luma + m.gOffset;
        const std::uint16_t greenDown = MulHigh(cb, m.gu) + MulHigh(cr, m.gv);
        const std::uint16_t r = red > m.rOffset ? std::uint16_t(red - m.rOffset) : 0;
        const std::uint16_t g = greenUp > greenDown ? std::uint16_t(greenUp - greenDown) : 0;
        const std::uint16_t b = blue > m.bOffset ? std::uint16_t(blue - m.bOffset) : 0;
        out[i] = 0xff000000u | Saturate(r) << 16 | Saturate(g) << 8 | Saturate(b);
    }
}

#ifdef PIXEL_INTRINSICS
// Sixteen samples, each in the high byte of a 16-bit lane.
__attribute__((target("avx2"))) inline __m256i LoadHigh(const std::uint8_t* bytes)
{
    return _mm256_slli_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))), 8);
}

__attribute__((target("avx2"))) inline __m256i Channel(__m256i value)
{
    return _mm256_srli_epi16(value, kMatrixShift);
}

// The same conversion sixteen pixels at a time: the compiler's own vectorisation of the loop
// above runs out of registers and spills.
__attribute__((target("avx2"))) void YuvToRgbRowAvx2(const std::uint8_t* __restrict y, const std::uint8_t* __restrict u,
    const std::uint8_t* __restrict v, std::uint32_t* __restrict out, int count, FrameScaler::Matrix m)
{
    const __m256i ky = _mm256_set1_epi16(short(m.y));
    const __m256i krv = _mm256_set1_epi16(short(m.rv));
    const __m256i kgu = _mm256_set1_epi16(short(m.gu));
    const __m256i kgv = _mm256_set1_epi16(short(m.gv));
    const __m256i kbu = _mm256_set1_epi16(short(m.bu));
    const __m256i rOffset = _mm256_set1_epi16(short(m.rOffset));
    const __m256i gOffset = _mm256_set1_epi16(short(m.gOffset));
    const __m256i bOffset = _mm256_set1_epi16(short(m.bOffset));
    const __m256i opaque = _mm256_set1_epi16(255);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i luma = _mm256_mulhi_epu16(LoadHigh(y + i), ky);
        const __m256i cb = LoadHigh(u + i);
        const __m256i cr = LoadHigh(v + i);
        const __m256i r = Channel(_mm256_subs_epu16(_mm256_add_epi16(luma, _mm256_mulhi_epu16(cr, krv)), rOffset));
        const __m256i b = Channel(_mm256_subs_epu16(_mm256_add_epi16(luma, _mm256_mulhi_epu16(cb, kbu)), bOffset));
        const __m256i greenDown = _mm256_add_epi16(_mm256_mulhi_epu16(cb, kgu), _mm256_mulhi_epu16(cr, kgv));
        const __m256i g = Channel(_mm256_subs_epu16(_mm256_add_epi16(luma, gOffset), greenDown));
        // Packing to bytes saturates at 255; then B G and R A are interleaved into pixels.
        const __m256i blueRed = _mm256_packus_epi16(b, r);
        const __m256i greenAlpha = _mm256_packus_epi16(g, opaque);
        const __m256i blueGreen = _mm256_unpacklo_epi8(blueRed, greenAlpha);
        const __m256i redAlpha = _mm256_unpackhi_epi8(blueRed, greenAlpha);
        const __m256i low = _mm256_unpacklo_epi16(blueGreen, redAlpha);
        const __m256i high = _mm256_unpackhi_epi16(blueGreen, redAlpha);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + 8), _mm256_permute2x128_si256(low, high, 0x31));
    }
    YuvToRgbRow(y + i, u + i, v + i, out + i, count - i, m);
}

#endif

void ConvertRow(const std::uint8_t* y, const std::uint8_t* u, const std::uint8_t* v, std::uint32_t* out, int count,
    const FrameScaler::Matrix& m)
{
#ifdef PIXEL_INTRINSICS
    if (CpuHasAvx2()) {
        YuvToRgbRowAvx2(y, u, v, out, count, m);
        return;
    }
#endif
    YuvToRgbRow(y, u, v, out, count, m);
}

PIXEL_KERNEL void PackRgbRow(const std::uint8_t* __restrict r, const std::uint8_t* __restrict g,
    const std::uint8_t* __restrict b, std::uint32_t* __restrict out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = 0xff000000u | std::uint32_t(r[i]) << 16 | std::uint32_t(g[i]) << 8 | b[i];
}

// Where one component of a frame lies: its plane, size, and bytes from sample to sample.
struct ComponentLayout {
    int plane;
    int width;
    int height;
    int step;
    int offset;
    int wSub;
    int hSub;
};

bool ReadableAsStored(const GstVideoFormatInfo* format)
{
    if (GST_VIDEO_FORMAT_INFO_N_COMPONENTS(format) < 3 || GST_VIDEO_FORMAT_INFO_BITS(format) != 8
        || GST_VIDEO_FORMAT_INFO_HAS_PALETTE(format) || GST_VIDEO_FORMAT_INFO_IS_COMPLEX(format))
        return false;
    for (int c = 0; c < 3; ++c) {
        if (GST_VIDEO_FORMAT_INFO_DEPTH(format, c) != 8 || GST_VIDEO_FORMAT_INFO_SHIFT(format, c) != 0
            || GST_VIDEO_FORMAT_INFO_PSTRIDE(format, c) < 1)
            return false;
    }
    return true;
}

bool Unpackable(const GstVideoFormatInfo* format)
{
    const GstVideoFormat unpacked = format->unpack_format;
    return format->unpack_func && (unpacked == GST_VIDEO_FORMAT_AYUV || unpacked == GST_VIDEO_FORMAT_ARGB);
}

// Unpacked rows hold A, then R G B or Y U V, a byte each, at full resolution.
ComponentLayout LayoutOf(const GstVideoInfo& info, int component, bool unpacked)
{
    if (unpacked)
        return ComponentLayout { 0, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info), 4, component + 1, 0, 0 };
    return ComponentLayout { int(GST_VIDEO_INFO_COMP_PLANE(&info, component)), GST_VIDEO_INFO_COMP_WIDTH(&info, component),
        GST_VIDEO_INFO_COMP_HEIGHT(&info, component), GST_VIDEO_INFO_COMP_PSTRIDE(&info, component),
        int(GST_VIDEO_INFO_COMP_POFFSET(&info, component)), int(GST_VIDEO_FORMAT_INFO_W_SUB(info.finfo, component)),
        int(GST_VIDEO_FORMAT_INFO_H_SUB(info.finfo, component)) };
}

} // namespace

bool FrameScaler::Supports(const GstVideoInfo& info)
{
    const GstVideoFormatInfo* format = info.finfo;
    if (!format || GST_VIDEO_FORMAT_INFO_IS_TILED(format) || GST_VIDEO_INFO_WIDTH(&info) <= 0 || GST_VIDEO_INFO_HEIGHT(&info) <= 0
        || !(GST_VIDEO_FORMAT_INFO_IS_YUV(format) || GST_VIDEO_FORMAT_INFO_IS_RGB(format)))
        return false;
    return ReadableAsStored(format) || Unpackable(format);
}

// Groups as many neighbouring output samples as fit into one window; a window that would reach
// past the row's bytes is moved back so that every load stays inside the row.
std::vector<FrameScaler::ColumnGroup> FrameScaler::GroupColumns(const Taps& columns, std::size_t rowBytes)
{
    std::vector<ColumnGroup> groups;
    if (rowBytes < std::size_t(kGroupWindow))
        return groups;
    const std::size_t count = columns.first.size();
    for (std::size_t x = 0; x < count;) {
        ColumnGroup group;
        group.base = std::min(columns.first[x], std::int32_t(rowBytes) - kGroupWindow);
        while (x < count && group.count < kGroupSamples && columns.second[x] - group.base < kGroupWindow) {
            int left = columns.first[x] - group.base;
            int right = columns.second[x] - group.base;
            int weight = columns.weight[x];
            int leftWeight = kColumnScale - weight;
            // 128 does not fit the signed weight bytes: the whole weight on one sample is
            // split over that sample twice.
            if (weight == 0 || leftWeight == 0) {
                left = right = weight == 0 ? left : right;
                leftWeight = weight = kColumnScale / 2;
            }
            const std::size_t at = std::size_t(2 * group.count);
            group.pick[at] = std::uint8_t(left);
            group.pick[at + 1] = std::uint8_t(right);
            group.weights[at] = std::int8_t(leftWeight);
            group.weights[at + 1] = std::int8_t(weight);
            ++group.count;
            ++x;
        }
        if (group.count == 0)
            return {}; // neighbours further apart than a window: the plain loop takes them
        groups.push_back(group);
    }
    return groups;
}

bool FrameScaler::Prepare(const GstVideoInfo& in, QSize size)
{
    if (!Supports(in) || size.isEmpty())
        return false;
    m_width = size.width();
    m_height = size.height();
    m_yuv = GST_VIDEO_INFO_IS_YUV(&in);
    const int width = GST_VIDEO_INFO_WIDTH(&in);
    const int height = GST_VIDEO_INFO_HEIGHT(&in);
    const auto site = GST_VIDEO_INFO_CHROMA_SITE(&in);
    const bool hCosited = (site & GST_VIDEO_CHROMA_SITE_H_COSITED) != 0;
    const bool vCosited = (site & GST_VIDEO_CHROMA_SITE_V_COSITED) != 0;

    m_unpack = !ReadableAsStored(in.finfo);
    m_planes.assign(m_unpack ? 1 : GST_VIDEO_INFO_N_PLANES(&in), Plane {});
    for (int c = 0; c < 3; ++c) {
        const ComponentLayout layout = LayoutOf(in, c, m_unpack);
        Component& component = m_components[std::size_t(c)];
        component = Component {};
        component.plane = layout.plane;
        component.offset = layout.offset;
        // Chroma at half the width or less is taken once for every two output pixels: half the
        // work, and no less detail than the frame holds.
        component.paired = layout.wSub > 0 && m_width > 1;
        component.step = layout.step;
        const int columns = component.paired ? (m_width + 1) / 2 : m_width;
        component.boxed = AddBoxes(component.columns, columns, layout.width, layout.step, layout.offset);
        for (int x = 0; x < columns && !component.boxed; ++x) {
            const double centre = component.paired ? 2.0 * x + 1 : x + 0.5;
            AddTap(component.columns, SourcePosition(centre, m_width, width, layout.wSub, hCosited), layout.width, kColumnScale,
                layout.step, layout.offset);
        }
        const auto& weights = component.columns.weight;
        component.direct = !component.paired && !component.boxed && layout.step == 1 && layout.width == m_width
            && std::all_of(weights.begin(), weights.end(), [](auto w) { return w == 0; });

        Plane& plane = m_planes[std::size_t(component.plane)];
        plane.rowBytes = std::max(plane.rowBytes, std::size_t(layout.offset + (layout.width - 1) * layout.step + 1));
        if (plane.rows.first.empty()) {
            // Likewise chroma at half the height or less, once for every two output rows.
            plane.paired = layout.hSub > 0 && m_height > 1;
            const int rows = plane.paired ? (m_height + 1) / 2 : m_height;
            plane.boxed = AddBoxes(plane.rows, rows, layout.height, 1, 0);
            for (int y = 0; y < rows && !plane.boxed; ++y) {
                const double centre = plane.paired ? 2.0 * y + 1 : y + 0.5;
                AddTap(plane.rows, SourcePosition(centre, m_height, height, layout.hSub, vCosited), layout.height, kRowScale, 1,
                    0);
            }
        }
    }
    for (std::size_t slot = 0; slot < m_unpacked.size(); ++slot) {
        m_unpacked[slot].assign(m_unpack ? std::size_t(width) * 4 : 0, 0);
        m_unpackedRow[slot] = -1;
    }
    std::size_t widest = 0;
    for (Plane& plane : m_planes) {
        // The packed columns read a pixel's four bytes, also the unused last one of a row.
        plane.blended.assign(plane.rowBytes + 4, 0);
        widest = std::max(widest, plane.rowBytes);
    }
    m_packed = PreparePackedColumns(width);
    m_sums.resize(widest);
#ifdef PIXEL_INTRINSICS
    if (CpuHasSsse3()) {
        for (Component& component : m_components) {
            if (!component.direct && !component.boxed)
                component.groups = GroupColumns(component.columns, m_planes[std::size_t(component.plane)].rowBytes);
        }
    }
#endif
    // A group stores eight samples (sixteen when paired) even when it holds fewer.
    for (auto& samples : m_samples)
        samples.resize(std::size_t(m_width + 2 * kGroupSamples));

    if (m_yuv) {
        gdouble kr = 0.299;
        gdouble kb = 0.114;
        gst_video_color_matrix_get_Kr_Kb(in.colorimetry.matrix, &kr, &kb);
        gint offsets[GST_VIDEO_MAX_COMPONENTS];
        gint scales[GST_VIDEO_MAX_COMPONENTS];
        gst_video_color_range_offsets(in.colorimetry.range, in.finfo, offsets, scales);
        const double kg = 1.0 - kr - kb;
        const double luma = 255.0 / scales[0];
        const double chroma = 255.0 / scales[1];
        const double rv = chroma * 2 * (1 - kr);
        const double gu = chroma * 2 * kb * (1 - kb) / kg;
        const double gv = chroma * 2 * kr * (1 - kr) / kg;
        const double bu = chroma * 2 * (1 - kb);
        // A sample s times a coefficient k is MulHigh(s << 8, k << 14): k x s in the matrix's
        // fixed point, with 6 fraction bits.
        constexpr double coefficient = 1 << (16 - 8 + kMatrixShift);
        constexpr double unit = 1 << kMatrixShift;
        const auto word = [](double value) { return std::uint16_t(std::lround(value)); };
        const double yBias = luma * offsets[0] * unit - unit / 2; // takes the rounding too
        m_matrix = Matrix { word(luma * coefficient), word(rv * coefficient), word(gu * coefficient), word(gv * coefficient),
            word(bu * coefficient), word(yBias + rv * 128 * unit), word((gu + gv) * 128 * unit - yBias),
            word(yBias + bu * 128 * unit) };
    }
    return true;
}

// Packed RGB of four bytes a pixel, at full resolution and not shrunk past half, where every
// channel has the same taps.
bool FrameScaler::PreparePackedColumns(int width)
{
    m_packedColumns.Clear();
    if (m_yuv || m_planes.size() != 1 || width < 2)
        return false;
    for (const Component& component : m_components) {
        if (component.plane != 0 || component.step != 4 || component.paired || component.boxed)
            return false;
    }
    const Taps& columns = m_components[0].columns;
    const int offset = m_components[0].offset;
    for (std::size_t x = 0; x < columns.first.size(); ++x) {
        const int left = columns.first[x] - offset;
        // A tap on the last pixel alone is the whole weight on the second of the last two.
        if (columns.second[x] == columns.first[x])
            m_packedColumns.Add(left - 4, kColumnScale);
        else
            m_packedColumns.Add(left, columns.weight[x]);
    }
    m_packedColumns.SetChannels(m_components[0].offset, m_components[1].offset, m_components[2].offset);
    return true;
}

// A stored row, or the row unpacked into `slot`, which keeps it while the next output rows
// need it again.
const std::uint8_t* FrameScaler::SourceRow(const GstVideoFrame& frame, int planeIndex, int row, int slot)
{
    if (!m_unpack) {
        const auto* data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, planeIndex));
        return data + row * std::ptrdiff_t(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, planeIndex));
    }
    for (std::size_t kept = 0; kept < m_unpacked.size(); ++kept) {
        if (m_unpackedRow[kept] == row)
            return m_unpacked[kept].data();
    }
    const std::size_t into = std::size_t(slot);
    const GstVideoFormatInfo* format = frame.info.finfo;
    format->unpack_func(format, GST_VIDEO_PACK_FLAG_NONE, m_unpacked[into].data(), frame.data, frame.info.stride, 0, row,
        GST_VIDEO_FRAME_WIDTH(&frame));
    m_unpackedRow[into] = row;
    return m_unpacked[into].data();
}

const std::uint8_t* FrameScaler::BlendedRow(const GstVideoFrame& frame, int planeIndex, int outRow)
{
    Plane& plane = m_planes[std::size_t(planeIndex)];
    const std::size_t row = std::size_t(outRow);
    const unsigned weight = plane.rows.weight[row];
    const int firstRow = plane.rows.first[row];
    const int secondRow = plane.rows.second[row];
    if (plane.boxed) {
        std::fill_n(m_sums.begin(), plane.rowBytes, 0u);
        for (int source = firstRow; source < secondRow; ++source)
            AddRow(SourceRow(frame, planeIndex, source, 0), m_sums.data(), plane.rowBytes);
        const auto rows = unsigned(secondRow - firstRow);
        for (std::size_t i = 0; i < plane.rowBytes; ++i)
            plane.blended[i] = std::uint8_t((m_sums[i] + rows / 2) / rows);
        return plane.blended.data();
    }
    // Rows go down the frame: the second of one output row is the first of a later one, so it
    // is unpacked into the other slot.
    const int firstSlot = m_unpack && m_unpackedRow[1] == firstRow ? 1 : 0;
    const std::uint8_t* first = SourceRow(frame, planeIndex, firstRow, firstSlot);
    if (weight == 0)
        return first;
    BlendRows(first, SourceRow(frame, planeIndex, secondRow, 1 - firstSlot), weight, plane.blended.data(), plane.rowBytes);
    return plane.blended.data();
}

void FrameScaler::SampleRow(const Component& component, const std::uint8_t* row, std::uint8_t* out) const
{
#ifdef PIXEL_INTRINSICS
    if (!component.groups.empty()) {
        if (component.paired)
            SampleGroups<true>(row, component.groups.data(), component.groups.size(), out);
        else
            SampleGroups<false>(row, component.groups.data(), component.groups.size(), out);
        return;
    }
#endif
    const Taps& columns = component.columns;
    if (component.boxed) {
        AverageBoxColumns(row, columns.first.data(), columns.second.data(), component.step, out, columns.first.size(), component.paired);
        return;
    }
    SampleColumns(row, columns.first.data(), columns.second.data(), columns.weight.data(), out, columns.first.size(), component.paired);
}

void FrameScaler::Scale(const GstVideoFrame& frame, std::uint8_t* rows, std::ptrdiff_t bytesPerLine)
{
    std::array<const std::uint8_t*, GST_VIDEO_MAX_PLANES> planeRows {};
    std::array<bool, GST_VIDEO_MAX_PLANES> fresh {};
    std::array<const std::uint8_t*, 3> samples {};
    if (m_packed) {
        for (int y = 0; y < m_height; ++y)
            m_packedColumns.Sample(BlendedRow(frame, 0, y), reinterpret_cast<std::uint32_t*>(rows + y * bytesPerLine));
        return;
    }
    for (int y = 0; y < m_height; ++y) {
        for (std::size_t p = 0; p < m_planes.size(); ++p) {
            const Plane& plane = m_planes[p];
            // The second row of a pair keeps the samples of the first.
            fresh[p] = !plane.paired || y % 2 == 0;
            if (fresh[p])
                planeRows[p] = BlendedRow(frame, int(p), plane.paired ? y / 2 : y);
        }
        for (std::size_t c = 0; c < 3; ++c) {
            const Component& component = m_components[c];
            if (!fresh[std::size_t(component.plane)])
                continue;
            const std::uint8_t* row = planeRows[std::size_t(component.plane)];
            if (component.direct) {
                samples[c] = row + component.offset;
                continue;
            }
            SampleRow(component, row, m_samples[c].data());
            samples[c] = m_samples[c].data();
        }
        auto* out = reinterpret_cast<std::uint32_t*>(rows + y * bytesPerLine);
        if (m_yuv)
            ConvertRow(samples[0], samples[1], samples[2], out, m_width, m_matrix);
        else
            PackRgbRow(samples[0], samples[1], samples[2], out, m_width);
    }
}
