// The row patterns, the averaged pixels of each layout, the settings and the segment start,
// each checked against values worked out by hand; and frames the processor must not trust.

#include "deinterlace/field_processor.h"
#include "tests/deinterlace/reference_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// One-pixel-wide RGB24 frame whose rows hold these grey values, bottom row first.
const std::vector<int> kRowValues { 10, 50, 20, 90, 40, 70 };

std::vector<int> ProcessGreyRows(int method, int field, int interpolation, int height)
{
    const PixelFormat& format = FormatOf(MediaSubtype::RGB24);
    Picture picture;
    for (int y = 0; y < height; ++y)
        picture.push_back({ UniformPicture(format, 1, 1, kRowValues[y])[0][0] });
    const StoredFrame src = StorePicture(picture, format, Storage {});
    CFieldProcessor processor;
    processor.SetMediaType(src.type);
    processor.SetMethod(method);
    processor.SetInterpolation(interpolation);
    std::vector<BYTE> dst(src.bytes.size());
    processor.Process(field, src.bytes.data(), dst.data(), static_cast<LONG>(dst.size()));
    std::vector<int> rows;
    for (const auto& row : LoadPicture(dst, format, 1, height, Storage {}))
        rows.push_back(static_cast<int>(row[0] & 0xFF));
    return rows;
}

struct PatternCase {
    int method;
    int field;
    int interpolation;
    std::vector<int> expected;
};

TEST(FieldPatterns, RowsComeFromTheChosenField)
{
    const std::vector<int> odd { 10, 15, 20, 30, 40, 40 };
    const std::vector<int> even { 10, 50, 70, 90, 80, 70 };
    const PatternCase cases[] = {
        { 1, 0, 1, { 10 } },
        { 2, 0, 1, { 10 } },
        { 1, 0, 1, { 10, 10 } },
        { 2, 0, 1, { 10, 50 } },
        { 1, 0, 1, { 10, 15, 20 } },
        { 2, 0, 1, { 10, 50, 50 } },
        { 1, 0, 1, { 10, 15, 20, 30, 40 } },
        { 1, 0, 1, odd },
        { 1, 0, 0, { 10, 10, 20, 20, 40, 40 } },
        { 2, 0, 1, even },
        { 2, 0, 0, { 10, 50, 50, 90, 90, 70 } },
        { 3, 1, 1, odd },
        { 3, 2, 1, even },
        { 3, 0, 1, even },
        { 4, 1, 1, even },
        { 4, 2, 1, odd },
        { 4, 0, 1, odd },
    };
    for (const PatternCase& test : cases) {
        const int height = static_cast<int>(test.expected.size());
        SCOPED_TRACE("method " + std::to_string(test.method) + " field " + std::to_string(test.field)
            + " interpolation " + std::to_string(test.interpolation) + " height " + std::to_string(height));
        EXPECT_EQ(ProcessGreyRows(test.method, test.field, test.interpolation, height), test.expected);
    }
}

struct AverageCase {
    MediaSubtype subtype;
    DWORD first;
    DWORD second;
    DWORD expected;
};

// The averaged row of a three-row frame: channels in their own width, and what each layout
// writes besides them.
TEST(FieldPatterns, AveragedPixelsKeepEachChannelApart)
{
    const AverageCase cases[] = {
        { MediaSubtype::RGB24, 0x10FF01, 0x300002, 0x207F01 },
        { MediaSubtype::RGB32, 0xAA102030, 0x55304050, 0x00203040 },
        { MediaSubtype::RGB32, 0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF },
        { MediaSubtype::ARGB32, 0xAA102030, 0x55304050, 0xAA203040 },
        { MediaSubtype::ARGB32, 0x00FF00FF, 0xFF01FF01, 0x00807F80 },
        { MediaSubtype::RGB555, 0xFFFF, 0x0000, 0x3DEF },
        { MediaSubtype::RGB555, 0x8421, 0x8421, 0x0421 },
        { MediaSubtype::RGB555, 0x7FFF, 0x0421, 0x4210 },
        { MediaSubtype::RGB565, 0xFFFF, 0x0000, 0x7BEF },
        { MediaSubtype::RGB565, 0xF800, 0x0800, 0x8000 },
        { MediaSubtype::RGB565, 0x07E0, 0x0020, 0x0400 },
    };
    for (const AverageCase& test : cases) {
        const PixelFormat& format = FormatOf(test.subtype);
        SCOPED_TRACE(std::string(format.name) + " " + std::to_string(test.first) + " " + std::to_string(test.second));
        const StoredFrame src = StorePicture({ { test.first }, { 0 }, { test.second } }, format, Storage {});
        CFieldProcessor processor;
        processor.SetMediaType(src.type);
        processor.SetMethod(1);
        processor.SetInterpolation(1);
        std::vector<BYTE> dst(src.bytes.size());
        processor.Process(0, src.bytes.data(), dst.data(), static_cast<LONG>(dst.size()));
        EXPECT_EQ(LoadPicture(dst, format, 1, 3, Storage {})[1][0], test.expected);
    }
}

TEST(FieldSettings, OutOfRangeValuesAreIgnored)
{
    CFieldProcessor processor;
    EXPECT_EQ(processor.Method(), 0);
    EXPECT_EQ(processor.Interpolation(), 0);
    EXPECT_EQ(processor.Sharpen(), 0);
    processor.SetMethod(3);
    processor.SetInterpolation(2);
    processor.SetSharpen(4);
    for (const int bad : { -1, 5 })
        processor.SetMethod(bad);
    for (const int bad : { -1, 3 })
        processor.SetInterpolation(bad);
    for (const int bad : { -1, 6 })
        processor.SetSharpen(bad);
    EXPECT_EQ(processor.Method(), 3);
    EXPECT_EQ(processor.Interpolation(), 2);
    EXPECT_EQ(processor.Sharpen(), 4);

    for (int method = 0; method <= 4; ++method)
        EXPECT_EQ(CFieldProcessor::IsDoubleRateMethod(method), method >= 3) << method;
}

struct SegmentCase {
    int method;
    REFERENCE_TIME frameTime;
    REFERENCE_TIME start;
    int expected;
};

TEST(FieldSettings, FieldAtSegmentStartPicksTheHalfOfTheFrame)
{
    constexpr REFERENCE_TIME kLongest = std::numeric_limits<REFERENCE_TIME>::max();
    constexpr REFERENCE_TIME kEarliest = std::numeric_limits<REFERENCE_TIME>::min();
    const SegmentCase cases[] = {
        { 3, 200000, 600000, 2 },
        { 3, 200000, 500000, 1 },
        { 4, 200000, 600000, 2 },
        { 3, 200000, 0, 1 },
        { 3, 200000, 199999, 1 },
        { 3, 200000, 200000, 2 },
        { 3, 200000, 399999, 2 },
        { 3, 200000, 400000, 1 },
        { 3, 200000, -1, 2 },
        { 3, 200000, -200000, 2 },
        { 3, 200000, -200001, 1 },
        { 3, kLongest, kEarliest, 1 },
        { 3, kLongest, kLongest, 2 },
        { 1, 200000, 600000, 0 },
        { 0, 200000, 600000, 0 },
        { 3, 0, 600000, 0 },
        { 3, -5, 600000, 0 },
    };
    for (const SegmentCase& test : cases) {
        SCOPED_TRACE("method " + std::to_string(test.method) + " frame " + std::to_string(test.frameTime) + " start "
            + std::to_string(test.start));
        CMediaType type;
        type.format.AvgTimePerFrame = test.frameTime;
        CFieldProcessor processor;
        processor.SetMediaType(type);
        processor.SetMethod(test.method);
        EXPECT_EQ(processor.FieldAtSegmentStart(test.start), test.expected);
    }
}

// A frame that is malformed or longer than the data given, run with every kernel wanted.
struct UntrustedCase {
    const char* name;
    MediaSubtype subtype;
    int bitCount;
    LONG rowPitch;
    int lengthShortBy;
    bool rowsRepeated; // rows are built but neither averaged nor sharpened, else copied as they are
};

TEST(FieldSafety, UntrustedFramesStayInsideTheirBuffers)
{
    const UntrustedCase cases[] = {
        { "data shorter than the frame", MediaSubtype::RGB24, 24, 0, 1, false },
        { "rows overlapping", MediaSubtype::RGB24, 24, 14, 0, false },
        { "negative pitch", MediaSubtype::RGB24, 24, -15, 0, false },
        { "no layout", MediaSubtype::None, 0, 0, 0, false },
        { "bit count below the layout's", MediaSubtype::RGB32, 24, 0, 0, true },
        { "bit count above the layout's", MediaSubtype::RGB555, 24, 0, 0, true },
        { "unknown layout", MediaSubtype::None, 24, 0, 0, true },
    };
    const PixelFormat& rgb24 = FormatOf(MediaSubtype::RGB24);
    std::mt19937 random(7);
    for (const UntrustedCase& test : cases) {
        SCOPED_TRACE(test.name);
        const StoredFrame src = StorePicture(RandomPicture(rgb24, 5, 6, random), rgb24, Storage {});
        CMediaType type = src.type;
        type.subtype = test.subtype;
        type.format.bmiHeader.biBitCount = static_cast<WORD>(test.bitCount);
        type.rowPitch = test.rowPitch;
        CFieldProcessor processor;
        processor.SetMediaType(type);
        processor.SetMethod(1);
        processor.SetInterpolation(2);
        processor.SetSharpen(5);

        const std::size_t length = src.bytes.size() - static_cast<std::size_t>(test.lengthShortBy);
        std::vector<BYTE> dst(src.bytes.size(), 0xA5);
        processor.Process(0, src.bytes.data(), dst.data(), static_cast<LONG>(length));

        std::vector<BYTE> expected = src.bytes;
        if (test.rowsRepeated) {
            const std::size_t rowBytes = 15;
            for (std::size_t y = 1; y < 6; y += 2)
                std::copy_n(src.bytes.begin() + (y - 1) * rowBytes, rowBytes, expected.begin() + y * rowBytes);
        }
        std::fill(expected.begin() + static_cast<std::ptrdiff_t>(length), expected.end(), 0xA5);
        EXPECT_EQ(dst, expected);
    }
}

} // namespace
