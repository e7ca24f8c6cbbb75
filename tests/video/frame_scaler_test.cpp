// The scaler: the colours of every layout and colour matrix, against the bars that went in and
// against the exact conversion; smooth scaling close to the runtime's bilinear converter;
// averaging where it shrinks much; edges that never read past the frame.

#include "platform/video/frame_scaler.h"
#include "tests/row_name.h"
#include "tests/video/video_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// One frame of `pattern` in the caps given, drawn in RGB and converted by the runtime (the
// test source itself ignores the colour range it is asked for).
GstSample* TestFrame(const QString& caps, const char* pattern = "smpte100")
{
    // Both markers are replaced in one pass: %1 is the pattern, %2 the caps behind the converter.
    return PrerolledSample(QString("videotestsrc pattern=%1 num-buffers=1 ! video/x-raw,format=BGRx ! videoconvert ! %2 ! appsink name=sink")
                               .arg(pattern, caps));
}

// 0xffRRGGBB words, as the scaler writes them.
using Picture = std::vector<std::uint32_t>;

// Runs the scaler under test on a whole sample. The result has no gaps between rows, so pixel (x,
// y) is at y * width + x, which the tests below rely on.
Picture ScaledByUs(GstSample* sample, int width, int height)
{
    GstVideoInfo info;
    gst_video_info_from_caps(&info, gst_sample_get_caps(sample));
    FrameScaler scaler;
    // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(scaler.Prepare(info, QSize(width, height)));
    GstVideoFrame frame;
    EXPECT_TRUE(gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ));
    Picture picture(std::size_t(width) * std::size_t(height));
    scaler.Scale(frame, reinterpret_cast<std::uint8_t*>(picture.data()), width * 4);
    gst_video_frame_unmap(&frame);
    return picture;
}

// The reference for the scaling tests: the same frame, size and output layout as ScaledByUs, but
// converted by GStreamer.
Picture ScaledByGStreamer(GstSample* sample, int width, int height)
{
    GstVideoInfo in;
    gst_video_info_from_caps(&in, gst_sample_get_caps(sample));
    GstVideoInfo out;
    gst_video_info_set_format(&out, GST_VIDEO_FORMAT_BGRx, guint(width), guint(height));
    // The runtime's converter changes neither the frame rate nor the field layout.
    GST_VIDEO_INFO_FPS_N(&out) = GST_VIDEO_INFO_FPS_N(&in);
    GST_VIDEO_INFO_FPS_D(&out) = GST_VIDEO_INFO_FPS_D(&in);
    // No dithering and two linear taps, so that the result is plain bilinear interpolation without
    // added noise. The converter takes ownership of the options structure.
    GstVideoConverter* converter = gst_video_converter_new(&in, &out,
        gst_structure_new("config", GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD, GST_VIDEO_DITHER_NONE,
            GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR,
            GST_VIDEO_CONVERTER_OPT_RESAMPLER_TAPS, G_TYPE_UINT, 2u, nullptr));
    Picture picture(std::size_t(width) * std::size_t(height));
    // The buffer wraps the vector's own memory without a copy and without a release function. The
    // vector must therefore keep its size and outlive the buffer.
    GstBuffer* target = gst_buffer_new_wrapped_full(GstMemoryFlags(0), picture.data(), picture.size() * 4, 0, picture.size() * 4, nullptr, nullptr);
    GstVideoFrame source;
    GstVideoFrame dest;
    gst_video_frame_map(&source, &in, gst_sample_get_buffer(sample), GST_MAP_READ);
    gst_video_frame_map(&dest, &out, target, GST_MAP_WRITE);
    gst_video_converter_frame(converter, &source, &dest);
    gst_video_frame_unmap(&dest);
    gst_video_frame_unmap(&source);
    gst_buffer_unref(target);
    gst_video_converter_free(converter);
    // The fourth byte of BGRx carries no meaning, but ChannelDistance compares it too. Setting it
    // to 0xff matches the words that the scaler writes.
    for (std::uint32_t& pixel : picture)
        pixel |= 0xff000000u;
    return picture;
}

// The largest difference in any one of the four bytes, not their sum: 0xff102030 against
// 0xff122b30 differs by 2, 11 and 0, which gives 11.
int ChannelDistance(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift : { 0, 8, 16, 24 })
        worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return worst;
}

struct ColourRow {
    const char* name;
    const char* caps;
    int tolerance; // the bars went through the runtime's RGB to YUV conversion, itself off by up to 3
};

// The RGB rows allow no deviation because no YUV step is involved. That holds for the 15 and 16
// bit layouts too, as full bars use just the lowest and highest level of each channel.
const ColourRow kColourRows[] = {
    { "I420_bt601", "video/x-raw,format=I420,colorimetry=bt601", 4 },
    { "I420_bt709", "video/x-raw,format=I420,colorimetry=bt709", 4 },
    { "I420_full_range", "video/x-raw,format=I420,colorimetry=1:4:0:0", 4 },
    { "I420_bt2020", "video/x-raw,format=I420,colorimetry=bt2020", 6 },
    { "YV12", "video/x-raw,format=YV12,colorimetry=bt601", 4 },
    { "NV12", "video/x-raw,format=NV12,colorimetry=bt709", 4 },
    { "NV21", "video/x-raw,format=NV21,colorimetry=bt709", 4 },
    { "Y42B", "video/x-raw,format=Y42B,colorimetry=bt601", 4 },
    { "Y444", "video/x-raw,format=Y444,colorimetry=bt601", 4 },
    { "Y41B", "video/x-raw,format=Y41B,colorimetry=bt601", 4 },
    { "YUY2", "video/x-raw,format=YUY2,colorimetry=bt601", 4 },
    { "UYVY", "video/x-raw,format=UYVY,colorimetry=bt709", 4 },
    { "AYUV", "video/x-raw,format=AYUV,colorimetry=bt601", 4 },
    { "BGRx", "video/x-raw,format=BGRx", 0 },
    { "RGBA", "video/x-raw,format=RGBA", 0 },
    { "BGR", "video/x-raw,format=BGR", 0 },
    { "RGB16", "video/x-raw,format=RGB16", 0 },
    { "RGB15", "video/x-raw,format=RGB15", 0 },
};

class ScalerColours : public ::testing::TestWithParam<ColourRow> { };

// Unscaled, inside each bar (away from the chroma filters' edges), the colours are the bars'.
TEST_P(ScalerColours, ComeOutAsTheBarsWent)
{
    constexpr int kWidth = 224;
    constexpr int kHeight = 32;
    GstSample* sample = TestFrame(QString("%1,width=%2,height=%3").arg(GetParam().caps).arg(kWidth).arg(kHeight));
    ASSERT_NE(sample, nullptr);
    const Picture ours = ScaledByUs(sample, kWidth, kHeight);
    gst_sample_unref(sample);
    for (int bar = 0; bar < 7; ++bar) {
        // The centre of a bar in the middle row. 224 columns make seven bars of 32, so bar 2 is
        // read at 16 * 224 + 2 * 32 + 16 = 3664, column 80, with 16 pixels to the nearest edge.
        const std::size_t at = std::size_t(kHeight / 2 * kWidth + bar * 32 + 16);
        EXPECT_LE(ChannelDistance(ours[at], kBars[bar].rgb()), GetParam().tolerance) << "bar " << bar << std::hex << ": " << ours[at];
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScalerColours, ::testing::ValuesIn(kColourRows), RowName());

struct MatrixRow {
    const char* name;
    GstVideoColorMatrix matrix;
    GstVideoColorRange range;
};

const MatrixRow kMatrixRows[] = {
    { "bt601", GST_VIDEO_COLOR_MATRIX_BT601, GST_VIDEO_COLOR_RANGE_16_235 },
    { "bt709", GST_VIDEO_COLOR_MATRIX_BT709, GST_VIDEO_COLOR_RANGE_16_235 },
    { "bt2020", GST_VIDEO_COLOR_MATRIX_BT2020, GST_VIDEO_COLOR_RANGE_16_235 },
    { "bt601_full_range", GST_VIDEO_COLOR_MATRIX_BT601, GST_VIDEO_COLOR_RANGE_0_255 },
};

class ScalerMatrix : public ::testing::TestWithParam<MatrixRow> { };

// Every Y, U, V combination on a grid, against the conversion done in floating point: at
// most one step off, clamped the same way.
TEST_P(ScalerMatrix, IsWithinOneStepOfTheExactConversion)
{
    const MatrixRow& row = GetParam();
    std::vector<int> levels;
    // Steps of 5 hit both 0 and 255 and give 52 levels. In the limited range this includes values
    // below black and above white, which exercise the clamping.
    for (int level = 0; level < 256; level += 5)
        levels.push_back(level);
    // A row holds all 52 * 52 = 2704 pairs of U and V, and there is one row per Y level.
    const int width = int(levels.size() * levels.size());
    const int height = int(levels.size());
    GstVideoInfo info;
    // Y444 has a separate U and V for each pixel, so neighbouring combinations do not mix. The
    // colorimetry is set afterwards because this call fills in the whole structure with defaults.
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_Y444, guint(width), guint(height));
    info.colorimetry.matrix = row.matrix;
    info.colorimetry.range = row.range;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
    GstVideoFrame frame;
    // Mapped for reading as well, because the scaler reads from this same mapping before it is
    // undone.
    ASSERT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_READWRITE));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Column 107 stands for U number 107 / 52 = 2, level 10, and V number 107 % 52 = 3,
            // level 15. The check below decodes x in the same way, so the two must change
            // together.
            const guint8 values[3] = { guint8(levels[std::size_t(y)]), guint8(levels[std::size_t(x) / levels.size()]),
                guint8(levels[std::size_t(x) % levels.size()]) };
            for (int c = 0; c < 3; ++c)
                static_cast<guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, c))[y * GST_VIDEO_FRAME_COMP_STRIDE(&frame, c) + x] = values[c];
        }
    }
    FrameScaler scaler;
    ASSERT_TRUE(scaler.Prepare(info, QSize(width, height)));
    Picture picture(std::size_t(width) * std::size_t(height));
    scaler.Scale(frame, reinterpret_cast<std::uint8_t*>(picture.data()), width * 4);
    gst_video_frame_unmap(&frame);
    gst_buffer_unref(buffer);

    gdouble kr = 0;
    gdouble kb = 0;
    ASSERT_TRUE(gst_video_color_matrix_get_Kr_Kb(row.matrix, &kr, &kb));
    const bool full = row.range == GST_VIDEO_COLOR_RANGE_0_255;
    // In the limited range Y spans 219 steps from 16 and U and V span 224 steps around 128; both
    // are stretched to 255. Y 235 becomes (235 - 16) * 255 / 219 = 255.
    const double luma = full ? 1.0 : 255.0 / 219;
    const double chroma = full ? 1.0 : 255.0 / 224;
    const double kg = 1 - kr - kb;
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double yy = luma * (levels[std::size_t(y)] - (full ? 0 : 16));
            const double cb = chroma * (levels[std::size_t(x) / levels.size()] - 128);
            const double cr = chroma * (levels[std::size_t(x) % levels.size()] - 128);
            // Red, green and blue in that order, derived from the weights of red and blue. For
            // BT.601 Kr is 0.299, so the factor for red is 2 * (1 - 0.299) = 1.402.
            const double exact[3] = { yy + 2 * (1 - kr) * cr, yy - 2 * kb * (1 - kb) / kg * cb - 2 * kr * (1 - kr) / kg * cr,
                yy + 2 * (1 - kb) * cb };
            const std::uint32_t pixel = picture[std::size_t(y * width + x)];
            for (int c = 0; c < 3; ++c) {
                // Rounded first, then clamped: Y 0 in the limited range with neutral chroma gives
                // about -18.6, rounds to -19 and is expected as 0.
                const int expected = std::clamp(int(std::lround(exact[c])), 0, 255);
                // Channel 0 is red in bits 16 to 23, channel 1 green from bit 8, channel 2 blue
                // from bit 0, in step with the order of exact.
                const int actual = int((pixel >> (16 - 8 * c)) & 0xff);
                worst = std::max(worst, std::abs(actual - expected));
            }
        }
    }
    EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(Matrices, ScalerMatrix, ::testing::ValuesIn(kMatrixRows), RowName());

struct ScaleRow {
    const char* name;
    const char* format;
    int width, height;
    int outWidth, outHeight;
};

// Covers shrinking and enlarging, ratios that are not whole numbers, and odd widths and heights,
// where an error in the sample positions or the chroma would build up across the picture.
const ScaleRow kScaleRows[] = {
    { "I420_down_two_thirds", "I420", 480, 270, 320, 180 },
    { "I420_up_from_PAL", "I420", 180, 144, 320, 256 },
    { "NV12_down_half", "NV12", 320, 240, 160, 120 },
    { "BGRx_up_odd", "BGRx", 101, 77, 203, 151 },
    { "YUY2_down_odd", "YUY2", 250, 150, 97, 61 },
};

class ScalerScaling : public ::testing::TestWithParam<ScaleRow> { };

// A smooth picture scaled by both comes out nearly the same; the bilinear conventions agree.
TEST_P(ScalerScaling, FollowsTheRuntimesBilinear)
{
    const ScaleRow& row = GetParam();
    // A gradient has no sharp edges, so small differences in rounding or position stay small in
    // colour and a tolerance of 3 is meaningful.
    GstSample* sample = TestFrame(QString("video/x-raw,format=%1,width=%2,height=%3").arg(row.format).arg(row.width).arg(row.height), "gradient");
    ASSERT_NE(sample, nullptr);
    const Picture ours = ScaledByUs(sample, row.outWidth, row.outHeight);
    const Picture theirs = ScaledByGStreamer(sample, row.outWidth, row.outHeight);
    gst_sample_unref(sample);
    int worst = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, ChannelDistance(ours[i], theirs[i]));
    EXPECT_LE(worst, 3);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScalerScaling, ::testing::ValuesIn(kScaleRows), RowName());

// Four-byte RGB layouts are sampled a pixel at a time: the same picture must come out exactly
// as from three-byte RGB, which is sampled a channel at a time, at every size and channel order.
TEST(FrameScalerPackedRgb, SamplesExactlyAsChannelByChannel)
{
    const QSize sizes[] = { { 2, 2 }, { 13, 7 }, { 101, 77 }, { 480, 270 } };
    // The loop below skips by width alone. That is enough for these sizes: wherever the width
    // stays at half or more, so does the height, as with 480 x 270 to 250 x 140.
    const QSize targets[] = { { 2, 2 }, { 9, 5 }, { 203, 151 }, { 320, 180 }, { 480, 270 }, { 250, 140 } };
    for (const QSize& from : sizes) {
        const QString size = QString(",width=%1,height=%2").arg(from.width()).arg(from.height());
        // Noise gives neighbouring pixels unrelated values, so a wrong tap or weight shows at
        // once. The comparison relies on the source drawing the same noise in each new pipeline.
        GstSample* reference = TestFrame("video/x-raw,format=BGR" + size, "snow");
        ASSERT_NE(reference, nullptr);
        for (const char* format : { "BGRx", "RGBx", "xRGB", "ABGR" }) {
            GstSample* packed = TestFrame(QString("video/x-raw,format=%1").arg(format) + size, "snow");
            ASSERT_NE(packed, nullptr);
            for (const QSize& to : targets) {
                // Shrinking past half averages spans instead, for every layout alike.
                if (to.width() * 2 < from.width())
                    continue;
                EXPECT_EQ(ScaledByUs(packed, to.width(), to.height()), ScaledByUs(reference, to.width(), to.height()))
                    << format << " " << from.width() << "x" << from.height() << " to " << to.width() << "x" << to.height();
            }
            gst_sample_unref(packed);
        }
        gst_sample_unref(reference);
    }
}

// Any size to any size, a single colour stays that colour up to every edge: no tap reads
// outside its plane.
TEST(FrameScalerEdges, FlatFramesStayFlatAtAnySize)
{
    // Used as source and as target. One-pixel and odd sizes matter most: there a second tap has no
    // neighbour to read, and subsampled chroma covers a partial pair.
    const QSize sizes[] = { { 1, 1 }, { 2, 2 }, { 3, 1 }, { 17, 9 }, { 31, 4 }, { 64, 48 } };
    for (const char* format : { "I420", "NV12", "YUY2", "BGRx", "BGR", "RGB16" }) {
        for (const QSize& from : sizes) {
            GstSample* sample = TestFrame(QString("video/x-raw,format=%1,width=%2,height=%3").arg(format).arg(from.width()).arg(from.height()), "red");
            ASSERT_NE(sample, nullptr);
            for (const QSize& to : sizes) {
                const Picture picture = ScaledByUs(sample, to.width(), to.height());
                const int worst = ChannelDistance(*std::max_element(picture.begin(), picture.end()),
                    *std::min_element(picture.begin(), picture.end()));
                EXPECT_LE(worst, 1) << format << " " << from.width() << "x" << from.height() << " to " << to.width() << "x" << to.height();
                // Flatness alone would also accept a black picture; the red channel proves that
                // the colour came through.
                EXPECT_GE((picture.front() >> 16) & 0xff, 250u) << format;
            }
            gst_sample_unref(sample);
        }
    }
}

// The standard deviation of the green channel, as the root of the mean square minus the squared
// mean. Greens 0 and 200 give 20000 - 100 * 100 = 10000, so a spread of 100.
double GreenSpread(const Picture& picture)
{
    double sum = 0;
    double squares = 0;
    for (std::uint32_t pixel : picture) {
        const double green = (pixel >> 8) & 0xff;
        sum += green;
        squares += green * green;
    }
    const double mean = sum / double(picture.size());
    return std::sqrt(squares / double(picture.size()) - mean * mean);
}

// Shrunk eightfold, noise averages out as on a screen of that size; taking two samples of each
// eight would keep it nearly as coarse as it was.
TEST(FrameScalerShrinking, AveragesWhatFallsOnEachPixel)
{
    for (const char* format : { "I420", "BGRx", "YUY2" }) {
        GstSample* sample = TestFrame(QString("video/x-raw,format=%1,width=256,height=256").arg(format), "snow");
        ASSERT_NE(sample, nullptr);
        // The baseline passes through the scaler at the original size, so colour conversion
        // affects both figures alike.
        const double before = GreenSpread(ScaledByUs(sample, 256, 256));
        const double after = GreenSpread(ScaledByUs(sample, 32, 32));
        gst_sample_unref(sample);
        EXPECT_GT(before, 40) << format;
        // Averaging 8 x 8 independent pixels cuts the spread to about an eighth. Two samples per
        // direction average just four pixels and cut it to about half, so a quarter separates the
        // two cases.
        EXPECT_LT(after, before / 4) << format;
    }
}

TEST(FrameScalerEdges, RefusesWhatItCannotRead)
{
    GstVideoInfo info;
    // Ten-bit, packed ten-bit, grey and tiled layouts. Supports and Prepare must agree on refusing
    // them.
    for (GstVideoFormat format : { GST_VIDEO_FORMAT_I420_10LE, GST_VIDEO_FORMAT_v210, GST_VIDEO_FORMAT_GRAY8, GST_VIDEO_FORMAT_NV12_64Z32 }) {
        gst_video_info_set_format(&info, format, 64, 64);
        EXPECT_FALSE(FrameScaler::Supports(info)) << gst_video_format_to_string(format);
        FrameScaler scaler;
        EXPECT_FALSE(scaler.Prepare(info, QSize(32, 32)));
    }
    // I420 is a layout the other tests scale, so this refusal has to come from the empty target
    // width.
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, 64, 64);
    FrameScaler scaler;
    EXPECT_FALSE(scaler.Prepare(info, QSize(0, 10)));
}

} // namespace
