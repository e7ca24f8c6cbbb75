// The video window at device pixel ratio 2 (the program runs with QT_SCALE_FACTOR=2): the
// frame is written straight into the device pixels, scaled once and sharp.

#include "platform/video/video_window.h"
#include "tests/video/video_fixture.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// One 1080p frame of the colour bars; packed RGB, so that bar edges are not blurred by
// chroma subsampling and any scaling shows.
GstSample* FullHdBars()
{
    return PrerolledSample(
        "videotestsrc pattern=smpte100 num-buffers=1 ! video/x-raw,format=BGRx,width=1920,height=1080 ! appsink name=sink");
}

// Columns of row `y` from `left` to `left + width` whose colour is none of the bars': the
// in-between colours a second scaling leaves at the edges.
int BlurredColumns(const QImage& image, int left, int width, int y)
{
    int blurred = 0;
    for (int x = left; x < left + width; ++x) {
        bool bar = false;
        for (const QColor& colour : kBars)
            bar = bar || ColourNear(image, x, y, colour, 8);
        blurred += bar ? 0 : 1;
    }
    return blurred;
}

class VideoWindowHighDpi : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2"; }
};

TEST_F(VideoWindowHighDpi, FullHdFrameInHalfTheLogicalSizeIsWrittenOnceAtDevicePixels)
{
    GstSample* sample = FullHdBars();
    ASSERT_NE(sample, nullptr);
    // A whole-pixel offset in the owner, as the panels place it.
    QWidget owner;
    owner.resize(976, 552);
    VideoWindow window(&owner);
    window.SetPlacement(QRect(8, 6, 960, 540));
    window.ShowSample(sample);
    gst_sample_unref(sample);

    const QImage shot = owner.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1952, 1104));
    EXPECT_EQ(window.DirectPaints(), 1u);
    EXPECT_EQ(window.FramesDrawn(), 1u);
    ExpectBars(shot, 16, 1920, 12 + 540);
    EXPECT_EQ(BlurredColumns(shot, 16, 1920, 12 + 540), 0);
    // The picture starts at the device pixel offset, the black around it right before.
    EXPECT_TRUE(ColourNear(shot, 16, 12, kBars[0]));
    EXPECT_TRUE(ColourNear(window.grab().toImage(), 0, 0, kBars[0]));
}

TEST_F(VideoWindowHighDpi, BlackAroundThePictureAtDevicePixels)
{
    GstSample* sample = FullHdBars();
    ASSERT_NE(sample, nullptr);
    VideoWindow window;
    window.resize(960, 640); // 50 logical rows of black above and below
    window.ShowSample(sample);
    gst_sample_unref(sample);

    const QImage shot = window.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1920, 1280));
    EXPECT_EQ(window.DirectPaints(), 1u);
    EXPECT_TRUE(ColourNear(shot, 960, 99, QColor(0, 0, 0), 0));
    EXPECT_TRUE(ColourNear(shot, 100, 100, kBars[0]));
    EXPECT_TRUE(ColourNear(shot, 100, 1179, kBars[0], 60));
    EXPECT_TRUE(ColourNear(shot, 960, 1180, QColor(0, 0, 0), 0));
    ExpectBars(shot, 0, 1920, 640);
}

TEST_F(VideoWindowHighDpi, ACopyForAnotherDeviceIsConvertedAtDevicePixelsToo)
{
    GstSample* sample = FullHdBars();
    ASSERT_NE(sample, nullptr);
    VideoWindow window;
    window.resize(960, 540);
    window.ShowSample(sample);
    gst_sample_unref(sample);

    // Not premultiplied: not a format the frame is written into directly.
    QImage target(1920, 1080, QImage::Format_ARGB32);
    target.setDevicePixelRatio(2);
    window.render(&target);
    EXPECT_EQ(window.DirectPaints(), 0u);
    EXPECT_EQ(window.FramesDrawn(), 1u);
    ExpectBars(target, 0, 1920, 540);
    EXPECT_EQ(BlurredColumns(target, 0, 1920, 540), 0);
}

} // namespace
