#include "deinterlace/field_processor.h"

#include <cstdint>
#include <cstring>
#include <optional>

void CFieldProcessor::SetMediaType(const CMediaType& type)
{
    m_mediaType = type;
    m_layout = FrameLayout::FromMediaType(type);
    SelectKernels();
}

void CFieldProcessor::SetMethod(int method)
{
    if (method < 0 || method > 4)
        return;
    m_method = method;
    SelectKernels();
}

void CFieldProcessor::SetInterpolation(int interpolation)
{
    if (interpolation < 0 || interpolation > 2)
        return;
    m_interpolation = interpolation;
    SelectKernels();
}

void CFieldProcessor::SetSharpen(int level)
{
    if (level < 0 || level > 5)
        return;
    m_sharpen = level;
    SelectKernels();
}

// Chosen once per change of type or settings, so that no row decides its format again.
void CFieldProcessor::SelectKernels()
{
    m_interpolateRow = nullptr;
    m_sharpenKernel = nullptr;
    if (m_method == 0)
        return;
    // A bit count that disagrees with the layout would let the kernels run past the rows.
    const MediaSubtype subtype = m_mediaType.subtype;
    if (m_layout.bitsPerPixel != BitsPerPixelOf(subtype))
        return;
    if (m_interpolation != 0)
        m_interpolateRow = InterpolateKernelFor(subtype);
    if (m_interpolation == 2 && m_sharpen > 0)
        m_sharpenKernel = SharpenKernelFor(subtype, m_sharpen);
}

void CFieldProcessor::Process(int field, const BYTE* src, BYTE* dst, LONG length) const
{
    if (m_method == 0 || !m_layout.FitsIn(length)) {
        if (length > 0)
            std::memcpy(dst, src, static_cast<std::size_t>(length));
        return;
    }
    std::optional<FrameSharpener> sharpening;
    if (m_sharpenKernel)
        sharpening.emplace(m_layout, *m_sharpenKernel, dst);
    FrameSharpener* const sharpener = sharpening ? &*sharpening : nullptr;
    const bool oddField = m_method == 1 || (m_method == 3 && field == 1) || (m_method == 4 && field != 1);
    if (oddField)
        BuildOddField(src, dst, sharpener);
    else
        BuildEvenField(src, dst, sharpener);
}

// Rows 0, 2, 4, ... are taken over; the top row of an even-height frame repeats the one below.
void CFieldProcessor::BuildOddField(const BYTE* src, BYTE* dst, FrameSharpener* sharpener) const
{
    BuildFieldRows(src, dst, 0, sharpener);
}

// Rows 1, 3, 5, ... are taken over; row 0 stays as it is, as a border below the field.
void CFieldProcessor::BuildEvenField(const BYTE* src, BYTE* dst, FrameSharpener* sharpener) const
{
    CopyRow(src, 0, dst, 0, sharpener);
    BuildFieldRows(src, dst, 1, sharpener);
}

// Takes over the rows first, first + 2, ... and rebuilds each row above one of them.
void CFieldProcessor::BuildFieldRows(const BYTE* src, BYTE* dst, LONG first, FrameSharpener* sharpener) const
{
    const LONG height = m_layout.height;
    // Counted in 64 bits, as the step past the last row may not fit in a LONG.
    for (std::int64_t next = first; next < height; next += 2) {
        const auto y = static_cast<LONG>(next);
        CopyRow(src, y, dst, y, sharpener);
        if (height - y >= 2)
            RebuildRow(src, y + 1, dst, sharpener);
    }
}

// Row y lies between rows y - 1 and y + 1 of the field taken over; with no row above it, or
// without interpolation, it repeats the row below.
void CFieldProcessor::RebuildRow(const BYTE* src, LONG y, BYTE* dst, FrameSharpener* sharpener) const
{
    if (!m_interpolateRow || m_layout.height - y < 2) {
        CopyRow(src, y - 1, dst, y, sharpener);
        return;
    }
    InterpolateRow(m_layout.Row(src, y - 1), m_layout.Row(dst, y));
    if (sharpener)
        sharpener->RowWritten(y);
}

void CFieldProcessor::CopyRow(const BYTE* src, LONG from, BYTE* dst, LONG to, FrameSharpener* sharpener) const
{
    std::memcpy(m_layout.Row(dst, to), m_layout.Row(src, from), m_layout.rowLength);
    if (sharpener)
        sharpener->RowWritten(to);
}

// The second row is the next row of the same field, two rows further on.
void CFieldProcessor::InterpolateRow(const BYTE* first, BYTE* out) const
{
    m_interpolateRow(first, first + 2 * m_layout.stride, out, m_layout.width);
}

int CFieldProcessor::FieldAtSegmentStart(REFERENCE_TIME start) const
{
    // While a double-rate method is in force the type is the output's, whose frame is one field.
    const REFERENCE_TIME field = m_mediaType.format.AvgTimePerFrame;
    if (!IsDoubleRateMethod(m_method) || field <= 0)
        return 0;
    // start modulo one frame of two fields, taken in unsigned arithmetic so that no frame time
    // can overflow; negative starts count back from the frame's end.
    const std::uint64_t frame = 2 * static_cast<std::uint64_t>(field);
    const std::uint64_t offset = start >= 0
        ? static_cast<std::uint64_t>(start) % frame
        : frame - 1 - static_cast<std::uint64_t>(-(start + 1)) % frame;
    return offset < static_cast<std::uint64_t>(field) ? 1 : 2;
}
