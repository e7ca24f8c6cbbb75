#pragma once
// Bilinear scaling and colour conversion in one pass, from raw frames with 8-bit components
// (planar, semi-planar and packed YUV; packed RGB) into 32-bit RGB images. Other layouts with
// at most 8 bits per component (16-bit RGB, for one) are unpacked row by row first.

#include "platform/video/packed_columns.h"

#include <gst/video/video.h>

#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

class FrameScaler {
public:
    // Fixed point: R = y Y + rv V - rOffset, G = y Y + gOffset - gu U - gv V,
    // B = y Y + bu U - bOffset, each in 1/64 and clamped to 0..255.
    struct Matrix {
        std::uint16_t y = 0, rv = 0, gu = 0, gv = 0, bu = 0;
        std::uint16_t rOffset = 0, gOffset = 0, bOffset = 0;
    };


    // Whether frames of this layout can be scaled here.
    static bool Supports(const GstVideoInfo& info);

    // Sets the scaler up for frames of `in` shown at `size`; false for an unsupported layout.
    bool Prepare(const GstVideoInfo& in, QSize size);

    // Writes the frame, scaled, as 0xffRRGGBB words into `rows` (bytesPerLine apart); the frame
    // must have the layout Prepare was given.
    void Scale(const GstVideoFrame& frame, std::uint8_t* rows, std::ptrdiff_t bytesPerLine);

private:
    // Two neighbouring samples and the weight of the second, out of 128. Boxed taps are spans
    // instead, from first up to (not including) second.
    struct Taps {
        std::vector<std::int32_t> first;
        std::vector<std::int32_t> second;
        std::vector<std::uint16_t> weight;
    };
    // Up to eight output samples taken from one 16-byte window of a row: the byte pairs to
    // pick and their weights, out of 128.
    struct ColumnGroup {
        std::int32_t base = 0;
        std::int32_t count = 0;
        alignas(16) std::uint8_t pick[16] {};
        std::int8_t weights[16] {};
    };
    struct Component {
        int plane = 0;
        Taps columns; // byte offsets into the plane's blended row, one per output column
        std::vector<ColumnGroup> groups; // the same taps for the vector loop; empty if unused
        bool paired = false; // one sample for each two output columns
        bool boxed = false; // columns average spans of samples
        bool direct = false; // the blended row itself is the output row of this component
        int offset = 0; // of the component's first byte in a direct row
        int step = 1; // bytes from one sample to the next
    };
    struct Plane {
        Taps rows; // row numbers, one per output row, or per two when paired
        bool paired = false; // one row for each two output rows
        bool boxed = false; // output rows average spans of rows
        std::size_t rowBytes = 0;
        std::vector<std::uint8_t> blended;
    };
    static std::vector<ColumnGroup> GroupColumns(const Taps& columns, std::size_t rowBytes);
    void SampleRow(const Component& component, const std::uint8_t* row, std::uint8_t* out) const;
    const std::uint8_t* BlendedRow(const GstVideoFrame& frame, int planeIndex, int outRow);
    const std::uint8_t* SourceRow(const GstVideoFrame& frame, int planeIndex, int row, int slot);
    bool PreparePackedColumns(int width);

    bool m_yuv = false;
    // Rows are unpacked into 32-bit AYUV or ARGB before scaling; the last two are kept.
    bool m_unpack = false;
    std::array<std::vector<std::uint8_t>, 2> m_unpacked;
    std::array<int, 2> m_unpackedRow {};
    int m_width = 0;
    int m_height = 0;
    Matrix m_matrix;
    std::array<Component, 3> m_components;
    std::vector<Plane> m_planes;
    std::array<std::vector<std::uint8_t>, 3> m_samples;
    std::vector<std::uint32_t> m_sums; // of a box of rows
    // 32-bit RGB rows sampled a pixel at a time rather than a component at a time.
    bool m_packed = false;
    PackedColumns m_packedColumns;
};
