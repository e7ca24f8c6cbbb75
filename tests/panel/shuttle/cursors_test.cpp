// The gesture's own cursors and mark: sizes, hot spot, and arrows where they point.

#include "res/cursors.h"
#include "tests/panel/shuttle/image_ink.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks the pictures of the pan gesture: its cursors and the strip with the three cells of the
// mark. Each cursor row pairs a resource id with the sides where InkSides must find dark pixels,
// and the mark's cells go through the same helper. The last test covers ids that have no picture
// of the kind asked for.
struct CImageRow {
    std::string name;
    UINT id;
    CInkSides arrows;

    friend void PrintTo(const CImageRow& row, std::ostream* out) { *out << row.name; }
};

// The flags stand for left, right, up and down, in the member order of CInkSides.
const CImageRow kCursorRows[] = {
    { "NeutralHorizontal", IDC_PAN_NEUTRAL_HORZ, { true, true, false, false } },
    { "NeutralVertical", IDC_PAN_NEUTRAL_VERT, { false, false, true, true } },
    { "NeutralBoth", IDC_PAN_NEUTRAL_BOTH, { true, true, true, true } },
    { "Right", IDC_PAN_RIGHT, { false, true, false, false } },
    { "Left", IDC_PAN_LEFT, { true, false, false, false } },
    { "Up", IDC_PAN_UP, { false, false, true, false } },
    { "Down", IDC_PAN_DOWN, { false, false, false, true } },
};

class PanCursor : public ::testing::TestWithParam<CImageRow> {};

TEST_P(PanCursor, PointsWhereItSays)
{
    const CImageRow& row = GetParam();
    const QCursor cursor = LoadCursorResource(row.id);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16));
    const QImage image = cursor.pixmap().toImage();
    // Fatal, because the pixel areas below are fixed for 32x32.
    ASSERT_EQ(image.size(), QSize(32, 32));
    // The hot spot is on the centre dot, which every cursor has.
    EXPECT_GT(DarkPixels(image, QRect(15, 15, 3, 3)), 4);
    // All four sides are compared, so an arrow too many fails as well as a missing one.
    EXPECT_EQ(InkSides(image), row.arrows);
    for (const CImageRow& other : kCursorRows) {
        if (other.id != row.id) {
            // Catches two ids that load the same picture.
            EXPECT_NE(image, LoadCursorPixmap(other.id).toImage()) << other.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PanCursor, ::testing::ValuesIn(kCursorRows), RowName());

TEST(PanMark, ThreeRoundCellsWithTheirArrows)
{
    const QPixmap mark = LoadBitmapResource(IDB_PAN_MARK);
    ASSERT_FALSE(mark.isNull());
    EXPECT_EQ(mark.deviceIndependentSize().toSize(), QSize(96, 32));
    // The pixmap may hold more pixels than its device-independent size; scaling brings it to one
    // pixel per unit, so that cell 2 starts at x = 64.
    const QImage image = mark.toImage().scaled(96, 32);
    const CInkSides cells[] = {
        { true, true, false, false }, // horizontal
        { false, false, true, true }, // vertical
        { true, true, true, true },   // two-axis
    };
    for (int cell = 0; cell < 3; ++cell) {
        SCOPED_TRACE(cell);
        const QImage part = image.copy(32 * cell, 0, 32, 32);
        EXPECT_EQ(InkSides(part), cells[cell]);
        // A round cell is opaque at its centre and transparent in its corners.
        EXPECT_EQ(part.pixelColor(16, 16).alpha(), 255);
        EXPECT_EQ(part.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(part.pixelColor(31, 31).alpha(), 0);
    }
}

TEST(PanMark, UnknownIdsDrawNothing)
{
    EXPECT_TRUE(CursorResourcePath(4711).isEmpty());
    EXPECT_TRUE(LoadCursorPixmap(4711).isNull());
    EXPECT_EQ(LoadCursorResource(4711).shape(), Qt::ArrowCursor);
    // Cursor and bitmap ids are looked up separately: neither loader accepts an id of the other.
    EXPECT_TRUE(LoadCursorPixmap(IDB_PAN_MARK).isNull());
    EXPECT_TRUE(LoadBitmapResource(IDC_PAN_RIGHT).isNull());
}

} // namespace
