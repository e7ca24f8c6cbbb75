#pragma once
// Horizontal bilinear sampling of rows of 32-bit RGB pixels, all channels of a pixel at once,
// straight into 0xffRRGGBB words: the deinterlacer's output takes this road to the window at
// twice the frame rate, where sampling each channel on its own and packing them afterwards
// cost three passes over every row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class PackedColumns {
public:
    // Output column x blends source pixels p and p + 1 with the weight of the second out of
    // 128, p = pixelOffset / 4; the results are the per-channel ones of a plain bilinear tap
    // (a x (128 - w) + b x w + 64) >> 7.
    void Clear();
    void Add(std::int32_t pixelOffset, std::uint16_t weight);
    // Source byte of red, green and blue within a pixel.
    void SetChannels(int red, int green, int blue);

    // Writes the columns of `row` (at least two pixels wide) to `out`.
    void Sample(const std::uint8_t* row, std::uint32_t* out) const;

private:
    std::vector<std::int32_t> m_offsets;
    // Per column, (128 - w, w) four times over, as the vector loop multiplies them.
    std::vector<std::array<std::int16_t, 8>> m_weights;
    std::array<int, 3> m_channels { 2, 1, 0 };
};
