// The sharpening step on finished frames: the worked example, clamping in the channels' own
// width, extreme neighbourhoods on wide rows, flat areas, and frames too small to sharpen.

#include "deinterlace/frame_layout.h"
#include "deinterlace/sharpen_frame.h"
#include "tests/deinterlace/reference_frames.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Runs the kernel in place on a stored copy, bottom-up and without padding, then reads it back, so
// the caller's picture stays usable as the expected value. The kernel pointer is dereferenced
// directly, so format and level must have a kernel.
Picture Sharpened(const Picture& picture, const PixelFormat& format, int level)
{
    StoredFrame frame = StorePicture(picture, format, Storage {});
    SharpenFrame(FrameLayout::FromMediaType(frame.type), *SharpenKernelFor(format.subtype, level), frame.bytes.data());
    return LoadPicture(frame.bytes, format, static_cast<int>(picture[0].size()), static_cast<int>(picture.size()),
        Storage {});
}

// A one-pixel uniform picture supplies the colour bits, so the value must fit every channel of the
// format.
DWORD Grey(const PixelFormat& format, int value, DWORD otherBits)
{
    return UniformPicture(format, 1, 1, value)[0][0] | otherBits;
}

TEST(Sharpen, BrightPixelOnFlatBackground)
{
    for (const MediaSubtype subtype : { MediaSubtype::RGB24, MediaSubtype::RGB32, MediaSubtype::ARGB32 }) {
        const PixelFormat& format = FormatOf(subtype);
        SCOPED_TRACE(format.name);
        // A mixed pattern in the other bits shows whether they pass through unchanged; for RGB24
        // it is 0.
        const DWORD other = format.otherBits & 0x33333333u;
        Picture picture(7, std::vector<DWORD>(7, Grey(format, 100, other)));
        picture[3][3] = Grey(format, 200, other);

        Picture expected = picture;
        // The centre gives (8 * 200 - 400) / 4 = 300, clamped to 255. Each direct neighbour sees
        // 200 + 3 * 100 and gives (800 - 500) / 4 = 75. Diagonal pixels see only 100s and stay. In
        // 7 rows, rows 1 to 4 are sharpened, so all four neighbours are in reach.
        expected[3][3] = Grey(format, 255, other);
        for (const auto& [x, y] : { std::pair { 2, 3 }, { 4, 3 }, { 3, 2 }, { 3, 4 } })
            expected[y][x] = Grey(format, 75, other);
        EXPECT_EQ(Sharpened(picture, format, 1), expected);
    }
}

struct ClampCase {
    MediaSubtype subtype;
    int shift; // of the channel that differs; the others stay 0
    int level;
    int background;
    int centre;
    int expectedCentre;
    int expectedNeighbour;
};

TEST(Sharpen, SixteenBitChannelsClampToTheirOwnWidth)
{
    // First case: the centre gives (248 - 64) / 4 = 46, clamped to 31, and a neighbour gives (128
    // - 79) / 4 = 12 after rounding down. In the six-bit channel, 32 and 63 give 94, clamped to
    // 63, and 24.
    const ClampCase cases[] = {
        { MediaSubtype::RGB555, 10, 1, 16, 31, 31, 12 },
        { MediaSubtype::RGB555, 0, 1, 16, 31, 31, 12 },
        { MediaSubtype::RGB555, 5, 5, 0, 31, 31, 0 },
        { MediaSubtype::RGB555, 5, 2, 31, 0, 0, 31 },
        { MediaSubtype::RGB565, 11, 1, 16, 31, 31, 12 },
        { MediaSubtype::RGB565, 5, 1, 32, 63, 63, 24 },
        { MediaSubtype::RGB565, 5, 5, 0, 63, 63, 0 },
        { MediaSubtype::RGB565, 0, 2, 31, 0, 0, 31 },
    };
    for (const ClampCase& test : cases) {
        const PixelFormat& format = FormatOf(test.subtype);
        SCOPED_TRACE(std::string(format.name) + " shift " + std::to_string(test.shift) + " level "
            + std::to_string(test.level));
        // The other bits are all set and the comparison covers the whole pixel, so a carry into
        // another channel or a lost top bit also fails.
        const auto pixel = [&](int value) { return static_cast<DWORD>(value << test.shift) | format.otherBits; };
        Picture picture(6, std::vector<DWORD>(5, pixel(test.background)));
        picture[2][2] = pixel(test.centre);

        const Picture out = Sharpened(picture, format, test.level);
        EXPECT_EQ(out[2][2], pixel(test.expectedCentre));
        for (const auto& [x, y] : { std::pair { 1, 2 }, { 3, 2 }, { 2, 1 }, { 2, 3 } })
            EXPECT_EQ(out[y][x], pixel(test.expectedNeighbour)) << x << "," << y;
    }
}

// Rows wide enough for several vector steps and a tail. A checkerboard of pixels with every
// channel at its maximum or at 0 gives each pixel the largest boost or the largest sum of
// neighbours, which must not spill into the next channel.
TEST(Sharpen, ExtremeNeighbourhoodsOnWideRows)
{
    std::mt19937 random(3);
    for (const PixelFormat& format : AllPixelFormats()) {
        DWORD full = 0;
        for (const Channel& channel : format.channels)
            full |= ((1u << channel.bits) - 1) << channel.shift;
        // Rows 1 and 2 are sharpened, and they have opposite patterns, so each inner column meets
        // both extremes. The 69 inner pixels are an odd number, which leaves a remainder for any
        // even step width.
        Picture picture(5, std::vector<DWORD>(71));
        for (std::size_t y = 0; y < picture.size(); ++y) {
            for (std::size_t x = 0; x < picture[y].size(); ++x)
                picture[y][x] = ((x + y) % 2 != 0 ? full : 0) | (static_cast<DWORD>(random()) & format.otherBits);
        }
        for (int level = 1; level <= 5; ++level) {
            SCOPED_TRACE(std::string(format.name) + " level " + std::to_string(level));
            // At level 5 an eight-bit maximum among zeros reaches 40 * 255 / 4 = 2550 before
            // clamping, and a zero among maxima reaches -9 * 1020 / 4 = -2295. Both clamp back to
            // the value they started from.
            EXPECT_EQ(Sharpened(picture, format, level), ReferenceSharpen(picture, format, level));
        }
    }
}

TEST(Sharpen, FlatFramesStayAsTheyAre)
{
    std::mt19937 random(5);
    for (const PixelFormat& format : AllPixelFormats()) {
        for (int level = 1; level <= 5; ++level) {
            SCOPED_TRACE(std::string(format.name) + " level " + std::to_string(level));
            // With four equal neighbours the formula gives (8 * level * m - (2 * level - 1) * 4 *
            // m) / 4 = m, so no channel may change. The random pixel also varies the other bits.
            const Picture flat(6, std::vector<DWORD>(9, RandomPicture(format, 1, 1, random)[0][0]));
            EXPECT_EQ(Sharpened(flat, format, level), flat);
        }
    }
}

TEST(Sharpen, FramesUnderFourRowsOrThreePixelsStay)
{
    std::mt19937 random(11);
    for (const PixelFormat& format : AllPixelFormats()) {
        // The 3 by 4 frame is the smallest that is sharpened, with the single pixel at x = 1, y =
        // 1. The other sizes fall short in width, height or both.
        for (const auto& [width, height] : { std::pair { 2, 8 }, { 8, 3 }, { 1, 1 }, { 3, 4 } }) {
            SCOPED_TRACE(std::string(format.name) + " " + std::to_string(width) + "x" + std::to_string(height));
            const Picture picture = RandomPicture(format, width, height, random);
            EXPECT_EQ(Sharpened(picture, format, 5), ReferenceSharpen(picture, format, 5));
            if (width < 3 || height < 4) {
                // Comparing with the input itself keeps this check independent of the reference's
                // own size test.
                EXPECT_EQ(Sharpened(picture, format, 5), picture);
            }
        }
    }
}

} // namespace
