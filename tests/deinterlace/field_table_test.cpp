// Every layout, method, field, interpolation and sharpen level on small frames of many shapes
// and storage orders, against the reference built from the rules pixel by pixel.

#include "deinterlace/field_processor.h"
#include "tests/deinterlace/reference_frames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Size {
    int width;
    int height;
};

// Odd and even sizes, the one-, two- and three-row patterns, and frames too small to sharpen.
const Size kSizes[] = { { 1, 1 }, { 4, 1 }, { 3, 2 }, { 5, 3 }, { 2, 6 }, { 3, 4 }, { 7, 5 }, { 6, 8 }, { 9, 7 },
    { 33, 6 } };

const Storage kStorages[] = { { 0, false }, { 3, false }, { 0, true }, { 5, true } };

class FieldTable : public ::testing::TestWithParam<MediaSubtype> { };

TEST_P(FieldTable, MatchesReferenceForEverySetting)
{
    const PixelFormat& format = FormatOf(GetParam());
    std::mt19937 random(1234);
    for (const Size& size : kSizes) {
        const Picture source = RandomPicture(format, size.width, size.height, random);
        for (const Storage& storage : kStorages) {
            const StoredFrame src = StorePicture(source, format, storage);
            const LONG length = static_cast<LONG>(src.bytes.size());
            for (int method = 1; method <= 4; ++method) {
                for (int field = 0; field <= 2; ++field) {
                    for (int interpolation = 0; interpolation <= 2; ++interpolation) {
                        for (int sharpen = 0; sharpen <= 5; ++sharpen) {
                            const Settings settings { method, field, interpolation, sharpen };
                            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " "
                                + storage.Name() + " " + settings.Name());
                            CFieldProcessor processor;
                            processor.SetMediaType(src.type);
                            processor.SetMethod(method);
                            processor.SetInterpolation(interpolation);
                            processor.SetSharpen(sharpen);
                            std::vector<BYTE> dst(src.bytes.size(), 0xA5);
                            processor.Process(field, src.bytes.data(), dst.data(), length);

                            ASSERT_EQ(LoadPicture(dst, format, size.width, size.height, storage),
                                ReferenceOutput(source, format, settings));
                            const std::vector<BYTE> padding
                                = PaddingBytes(dst, format, size.width, size.height, storage);
                            ASSERT_EQ(padding, std::vector<BYTE>(padding.size(), 0xA5)) << "padding written";
                        }
                    }
                }
            }
        }
    }
}

// Method 0 copies exactly the data length given, padding and all, whatever the other settings.
TEST_P(FieldTable, MethodZeroCopiesTheInputBytes)
{
    const PixelFormat& format = FormatOf(GetParam());
    std::mt19937 random(99);
    for (const Storage& storage : kStorages) {
        for (const std::size_t shortBy : { 0, 1, 5 }) {
            SCOPED_TRACE(storage.Name() + " short by " + std::to_string(shortBy));
            const StoredFrame src = StorePicture(RandomPicture(format, 7, 6, random), format, storage);
            CFieldProcessor processor;
            processor.SetMediaType(src.type);
            processor.SetInterpolation(2);
            processor.SetSharpen(5);
            const std::size_t length = src.bytes.size() - shortBy;
            std::vector<BYTE> dst(src.bytes.size(), 0xA5);
            processor.Process(1, src.bytes.data(), dst.data(), static_cast<LONG>(length));

            std::vector<BYTE> expected = src.bytes;
            std::fill(expected.begin() + static_cast<std::ptrdiff_t>(length), expected.end(), 0xA5);
            EXPECT_EQ(dst, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FieldTable,
    ::testing::Values(MediaSubtype::RGB24, MediaSubtype::RGB32, MediaSubtype::ARGB32, MediaSubtype::RGB555,
        MediaSubtype::RGB565),
    [](const ::testing::TestParamInfo<MediaSubtype>& layout) { return std::string(FormatOf(layout.param).name); });

} // namespace
