// Where the video lands in its owner for each scale mode: the rectangle functions alone and
// the real widget placed by the control from a real renderer's caps.

#include "graph/video/video_window_control.h"
#include "platform/video/video_placement.h"
#include "platform/video/video_window.h"
#include "tests/row_name.h"
#include "tests/video/video_fixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct PlacementRow {
    const char* name;
    // A plain int, so a row can also pass a value outside the named scale modes, as the row with 7
    // does.
    int mode;
    int clientWidth, clientHeight;
    // Only the tail of the caps: the test puts the raw video type and I420 format in front of it.
    const char* caps;
    LONG nativeWidth, nativeHeight; // as the caps show the picture
    // In the owner's coordinates, with right and bottom exclusive: 66 to 333 is 267 pixels wide.
    RECT expected;
};

// Scaled sizes are rounded to nearest, but centring offsets are cut. For 320 x 240 in a 400 x 200
// owner the height is 200 and the width 200 * 320 / 240 = 266.67, so 267; the 133 pixels left over
// give a left edge of 66, not 66.5.
const PlacementRow kPlacementRows[] = {
    { "original_centred", kScaleOriginalSize, 400, 300, "width=320,height=240", 320, 240, { 40, 30, 360, 270 } },
    { "original_larger_pinned_top_left", kScaleOriginalSize, 200, 100, "width=320,height=240", 320, 240, { 0, 0, 320, 240 } },
    { "maximum_same_aspect_fills", kScaleMaximumSize, 400, 300, "width=320,height=240", 320, 240, { 0, 0, 400, 300 } },
    { "maximum_wide_owner_full_height", kScaleMaximumSize, 400, 200, "width=320,height=240", 320, 240, { 66, 0, 333, 200 } },
    { "maximum_tall_owner_full_width", kScaleMaximumSize, 300, 400, "width=320,height=240", 320, 240, { 0, 87, 300, 312 } },
    { "best_fit_native_when_it_fits", kScaleBestFit, 400, 300, "width=352,height=288", 352, 288, { 24, 6, 376, 294 } },
    { "best_fit_scales_when_too_large", kScaleBestFit, 400, 300, "width=720,height=576", 720, 576, { 12, 0, 387, 300 } },
    { "unknown_mode_fits", 7, 400, 200, "width=320,height=240", 320, 240, { 66, 0, 333, 200 } },
    // Wide pixels: 360 x 288 at 2:1 is seen as 720 x 288.
    { "pixel_aspect_widens", kScaleMaximumSize, 400, 300, "width=360,height=288,pixel-aspect-ratio=2/1", 720, 288, { 0, 70, 400, 230 } },
};

class Placement : public ::testing::TestWithParam<PlacementRow> { };

// The same expected rectangle is checked twice, first from the plain function with the row's
// native size, then from the widget, where that size has to come out of the negotiated caps.
TEST_P(Placement, ComputedAndOnScreen)
{
    const PlacementRow& row = GetParam();
    EXPECT_EQ(ComputeVideoRect(row.mode, RECT { 0, 0, row.clientWidth, row.clientHeight }, row.nativeWidth, row.nativeHeight), row.expected);

    // Locals are destroyed in reverse order, so the control goes before the pipeline and the owner
    // it was given.
    QWidget owner;
    owner.resize(row.clientWidth, row.clientHeight);
    owner.show();
    // The constructor waits for the paused state, so the renderer has its caps and first frame
    // before the control asks for them.
    RendererPipeline pipeline(QString("video/x-raw,format=I420,") + row.caps);
    CVideoWindowControl control;
    control.SetOwnerWindow(&owner);
    control.SetScaleMode(row.mode);
    ASSERT_TRUE(control.UpdateVideoWindow(pipeline.Renderer(), false));

    RECT placed;
    ASSERT_TRUE(control.GetVideoWindowRect(&placed));
    EXPECT_EQ(placed, row.expected);
    VideoWindow* window = control.GetVideoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &owner);
    EXPECT_TRUE(window->isVisible());
    // QRect takes a width and a height where RECT holds edges, hence the conversion.
    EXPECT_EQ(window->geometry(), QRect(row.expected.left, row.expected.top, RectWidth(row.expected), RectHeight(row.expected)));
}

INSTANTIATE_TEST_SUITE_P(Modes, Placement, ::testing::ValuesIn(kPlacementRows), RowName());

struct MulDivRow {
    const char* name;
    LONG a, b, c;
    LONG expected;
};

// The product 2000000000 * 3 needs more than 32 bits although the quotient fits again. Failure
// gives -1, which is also the proper result of -1 * 1 / 2, so the value alone does not tell the
// two apart.
const MulDivRow kMulDivRows[] = {
    { "rounds_up_from_half", 200, 320, 240, 267 },
    { "rounds_down_below_half", 10, 1, 3, 3 },
    { "half_goes_away_from_zero", 1, 1, 2, 1 },
    { "negative_half_away_from_zero", -1, 1, 2, -1 },
    { "negative_divisor", 200, 320, -240, -267 },
    { "wide_product", 2000000000, 3, 4, 1500000000 },
    { "zero_divisor_fails", 5, 5, 0, -1 },
    { "overflow_fails", 2000000000, 4, 1, -1 },
};

class MulDivRounding : public ::testing::TestWithParam<MulDivRow> { };

TEST_P(MulDivRounding, Result)
{
    const MulDivRow& row = GetParam();
    EXPECT_EQ(MulDiv(row.a, row.b, row.c), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivRounding, ::testing::ValuesIn(kMulDivRows), RowName());

TEST(CenterRect, EmptyContainerLeavesRectAndOffsetContainerCentres)
{
    // The container is 40 high but has no width, and one empty dimension is enough to leave the
    // rectangle alone.
    RECT rect { 5, 5, 25, 15 };
    CenterRect(rect, RECT { 10, 10, 10, 50 }, true);
    EXPECT_EQ(rect, (RECT { 5, 5, 25, 15 }));

    // An odd leftover truncates toward zero; the container need not start at 0.
    CenterRect(rect, RECT { 100, 50, 131, 61 }, false);
    // The container is 31 x 11 and the rectangle 20 x 10: 11 / 2 = 5 and 1 / 2 = 0 are added to
    // the origin 100, 50.
    EXPECT_EQ(rect, (RECT { 105, 50, 125, 60 }));
    // Unpinned, a larger rectangle may start left of and above the container.
    RECT large { 0, 0, 40, 30 };
    CenterRect(large, RECT { 0, 0, 20, 10 }, false);
    EXPECT_EQ(large, (RECT { -10, -10, 30, 20 }));
}

} // namespace
