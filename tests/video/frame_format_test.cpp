// Frames of every format the decoders and the deinterlace element deliver, drawn by the
// video window: colours in their places, the stream's pixel aspect, black around the picture.

#include "platform/video/video_window.h"
#include "tests/row_name.h"
#include "tests/video/video_fixture.h"

#include <gtest/gtest.h>

namespace {

// One frame of the colour bars in the caps given.
GstSample* BarsSample(const QString& caps)
{
    // The caps act as a filter between source and sink, so the source has to deliver exactly that
    // layout or the pipeline does not negotiate.
    return PrerolledSample(QString("videotestsrc pattern=smpte100 num-buffers=1 ! %1 ! appsink name=sink").arg(caps));
}

struct FormatRow {
    const char* name;
    const char* format;
};

// The names become part of the test names, where googletest accepts letters, digits and
// underscores.
const FormatRow kFormatRows[] = {
    { "I420", "I420" }, { "YV12", "YV12" }, { "NV12", "NV12" }, { "Y42B", "Y42B" }, { "Y444", "Y444" }, { "Y41B", "Y41B" },
    { "YUY2", "YUY2" }, { "UYVY", "UYVY" }, { "BGRx", "BGRx" }, { "BGRA", "BGRA" }, { "RGBx", "RGBx" }, { "RGBA", "RGBA" },
    { "BGR", "BGR" }, { "RGB", "RGB" }, { "RGB16", "RGB16" }, { "RGB15", "RGB15" },
};

class FrameFormat : public ::testing::TestWithParam<FormatRow> { };

TEST_P(FrameFormat, BarsInPlaceScaledUp)
{
    GstSample* sample = BarsSample(QString("video/x-raw,format=%1,width=224,height=168").arg(GetParam().format));
    ASSERT_NE(sample, nullptr);
    VideoWindow window;
    // Exactly twice the frame in both directions, so the picture fills the window and each of the
    // seven bars is 64 pixels wide.
    window.resize(448, 336);
    window.ShowSample(sample);
    // Released before anything is painted: the window has to hold its own reference until the grab
    // below.
    gst_sample_unref(sample);
    EXPECT_EQ(window.NativeSize(), QSize(224, 168));

    const QImage shot = window.grab().toImage();
    ExpectBars(shot, 0, 448, 168);
    // One sample and one grab must count as one drawn frame.
    EXPECT_EQ(window.FramesDrawn(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Formats, FrameFormat, ::testing::ValuesIn(kFormatRows), RowName());

struct AspectRow {
    const char* name;
    const char* caps;
    QSize window;
    QRect picture;
};

// The expected rectangle is the largest one of the picture's shape, centred. 224 x 168 square
// pixels is 4:3, so a 448 wide window gives 336 rows and (448 - 336) / 2 = 56 black rows above.
// With pixels half as wide the picture is 112 x 168 in shape; at 336 rows it is 224 across,
// leaving (448 - 224) / 2 = 112 columns at the left.
const AspectRow kAspectRows[] = {
    { "square_pixels_in_square_window", "width=224,height=168", QSize(448, 448), QRect(0, 56, 448, 336) },
    // Half as many pixels across, each twice as wide: the same picture.
    { "wide_pixels", "width=112,height=168,pixel-aspect-ratio=2/1", QSize(448, 448), QRect(0, 56, 448, 336) },
    // Shrunk beyond half its size, each bar still shows its own colour.
    { "shrunk_fourfold", "width=224,height=168", QSize(56, 42), QRect(0, 0, 56, 42) },
    { "narrow_pixels_pillarboxed", "width=224,height=168,pixel-aspect-ratio=1/2", QSize(448, 336), QRect(112, 0, 224, 336) },
};

class FrameAspect : public ::testing::TestWithParam<AspectRow> { };

TEST_P(FrameAspect, PictureKeepsItsShapeWithBlackAround)
{
    const AspectRow& row = GetParam();
    GstSample* sample = BarsSample(QString("video/x-raw,format=I420,") + row.caps);
    ASSERT_NE(sample, nullptr);
    VideoWindow window;
    window.resize(row.window);
    window.ShowSample(sample);
    gst_sample_unref(sample);

    const QImage shot = window.grab().toImage();
    ExpectBars(shot, row.picture.left(), row.picture.width(), row.picture.center().y());
    const QColor black(0, 0, 0);
    // Rows without black at the top skip this check. The probes sit in the middle of the two
    // strips: for top 56 they are row 28 and row 391 + 28 = 419, as QRect::bottom() is the last
    // row inside the picture.
    if (row.picture.top() > 0) {
        EXPECT_TRUE(ColourNear(shot, row.window.width() / 2, row.picture.top() / 2, black, 0));
        EXPECT_TRUE(ColourNear(shot, row.window.width() / 2, row.picture.bottom() + row.picture.top() / 2, black, 0));
    }
    if (row.picture.left() > 0) {
        // Tolerance 0: the surround must be pure black, with no picture colour bleeding into it.
        EXPECT_TRUE(ColourNear(shot, row.picture.left() / 2, row.window.height() / 2, black, 0));
        EXPECT_TRUE(ColourNear(shot, row.picture.right() + row.picture.left() / 2, row.window.height() / 2, black, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Aspects, FrameAspect, ::testing::ValuesIn(kAspectRows), RowName());

TEST(VideoWindowFrames, NoFrameIsBlackAndBrokenSampleIsNotDrawn)
{
    VideoWindow window;
    window.resize(64, 48);
    // Before any sample has arrived the window must paint black by itself.
    EXPECT_TRUE(ColourNear(window.grab().toImage(), 32, 24, QColor(0, 0, 0), 0));

    // A sample whose caps are not raw video draws nothing and paints black.
    GstCaps* caps = gst_caps_from_string("audio/x-raw,format=S16LE,rate=8000,channels=1");
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 64, nullptr);
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    window.ShowSample(sample);
    gst_sample_unref(sample);
    gst_buffer_unref(buffer);
    gst_caps_unref(caps);
    EXPECT_TRUE(ColourNear(window.grab().toImage(), 32, 24, QColor(0, 0, 0), 0));
    EXPECT_EQ(window.FramesDrawn(), 0u);
}

// ffmpeg's decoders decode into padded frames (rows and planes further apart than the caps
// say) and hand them over as they are, described by their video meta.
TEST(VideoWindowFrames, DecodersPaddedFramesAreDrawnInPlace)
{
    // The factory has to be registered before the description is parsed, because gst_parse_launch
    // looks the sink up by its name.
    ASSERT_TRUE(RegisterVideoRenderer());
    // H.264 codes blocks of 16 x 16 pixels, and neither 200 nor 150 is a multiple of 16, so the
    // decoder works on a larger area than the caps describe.
    const QString description = QString("videotestsrc pattern=smpte100 num-buffers=30 ! video/x-raw,format=I420,width=200,height=150 ! "
                                        "x264enc speed-preset=superfast ! avdec_h264 ! %1 name=sink")
                                    .arg(kVideoRendererFactory);
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    ASSERT_NE(pipeline, nullptr);
    GstElement* renderer = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Returns null after ten seconds without a result. An error ends the wait as well and is told
    // apart from the end of the stream by the message type.
    GstMessage* end = gst_bus_timed_pop_filtered(GST_ELEMENT_BUS(pipeline), 10 * GST_SECOND,
        GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(GST_MESSAGE_TYPE(end), GST_MESSAGE_EOS);
    gst_message_unref(end);

    GstSample* sample = VideoRendererLastSample(renderer);
    ASSERT_NE(sample, nullptr);
    GstVideoInfo info;
    ASSERT_TRUE(gst_video_info_from_caps(&info, gst_sample_get_caps(sample)));
    const GstVideoMeta* meta = gst_buffer_get_video_meta(gst_sample_get_buffer(sample));
    ASSERT_NE(meta, nullptr);
    // Proves that the frame really is padded. Tightly packed, the second plane would start at 200
    // * 150 = 30000; if the decoder delivered that, the drawing check below would pass without
    // testing the video meta.
    EXPECT_NE(meta->offset[1], GST_VIDEO_INFO_PLANE_OFFSET(&info, 1));
    VideoWindow window;
    window.resize(400, 300);
    window.ShowSample(sample);
    gst_sample_unref(sample);
    ExpectBars(window.grab().toImage(), 0, 400, 100);

    // GStreamer elements must be back in the NULL state before their last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(renderer);
    gst_object_unref(pipeline);
}

// The renderer's frames reach the window from its streaming thread; the paused frame stays.
TEST(VideoWindowFrames, ShowsRendererFramesAndKeepsThePausedOne)
{
    // Declared before the window and so destroyed after it, which keeps the renderer alive for as
    // long as the window may use it.
    RendererPipeline pipeline("video/x-raw,format=I420,width=224,height=168,framerate=100/1");
    VideoWindow window;
    window.resize(224, 168);
    window.show();
    window.AttachRenderer(pipeline.Renderer());
    // The pipeline has not been set to playing yet, so this picture must come from attaching
    // alone.
    ExpectBars(window.grab().toImage(), 0, 224, 84);

    gst_element_set_state(pipeline.Pipeline(), GST_STATE_PLAYING);
    const std::uint64_t drawnBefore = window.FramesDrawn();
    // Counted from a starting value, because the grab above may already have drawn a frame.
    EXPECT_TRUE(PumpUntil([&] { return window.FramesDrawn() >= drawnBefore + 5; }));
    gst_element_set_state(pipeline.Pipeline(), GST_STATE_PAUSED);
    // A state change can finish asynchronously; this waits up to five seconds for the pause to be
    // complete. The events still queued for this thread are then handled, so that the grab sees
    // the settled picture.
    gst_element_get_state(pipeline.Pipeline(), nullptr, nullptr, 5 * GST_SECOND);
    QCoreApplication::processEvents();
    ExpectBars(window.grab().toImage(), 0, 224, 84);
}

} // namespace
