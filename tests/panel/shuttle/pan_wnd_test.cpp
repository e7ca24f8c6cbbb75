// The generic pan window under a target of its own: the mark's place, shape and picture,
// the axes it allows, and its cursors.

#include "panel/shuttle/pan_wnd.h"
#include "tests/panel/shuttle/image_ink.h"
#include "tests/panel/shuttle/shuttle_test_support.h"
#include "tests/row_name.h"

#include <QPointer>

#include <ostream>
#include <string>

namespace {

// Runs CPanWnd with a small target that allows chosen axes, and checks the mark, the cursors and
// the steps. CTestPan answers the window's questions about axes, position and range, and writes
// its pans and ends to a log in the fixture, because the window deletes itself. A test creates the
// window at the resting pointer, moves the pointer, waits for ticks and reads the log.
struct CPan {
    int newX, oldX, newY, oldY;
};

// What a pan window told its target; outlives the window.
struct CPanLog {
    std::vector<CPan> pans;
    int ends = 0;
};

// Pans a point inside +-1000 on the axes it is given, with the default distance and step.
class CTestPan : public CPanWnd {
public:
    CTestPan(bool horizontal, bool vertical, CPanLog* log) :
        m_horizontal(horizontal), m_vertical(vertical), m_log(log)
    {
    }

protected:
    void CanPan(bool* horizontal, bool* vertical) override
    {
        *horizontal = m_horizontal;
        *vertical = m_vertical;
    }
    void GetPanPos(int* x, int* y) override
    {
        *x = m_x;
        *y = m_y;
    }
    // Wide enough for the short tests: at 40 a tick, the largest step used, the position reaches
    // 1000 only after 25 ticks. A step cut short at the limit would no longer match its row.
    void GetPanRange(int* minX, int* minY, int* maxX, int* maxY) override
    {
        *minX = *minY = -1000;
        *maxX = *maxY = 1000;
    }
    void PanTo(int newX, int oldX, int newY, int oldY) override
    {
        m_log->pans.push_back({ newX, oldX, newY, oldY });
        // Kept for the next GetPanPos, so that the following tick continues from here.
        m_x = newX;
        m_y = newY;
    }
    void EndPan() override
    {
        ++m_log->ends;
        CPanWnd::EndPan();
    }

private:
    bool m_horizontal;
    bool m_vertical;
    CPanLog* m_log;
    int m_x = 0;
    int m_y = 0;
};

class PanTest : public ShuttleTest {
protected:
    void TearDown() override
    {
        // Null once the window has deleted itself, or when the test never created one through
        // Create.
        if (pan) {
            TypeKey(&view, Qt::Key_Escape);
            EXPECT_TRUE(WaitFor([this] { return pan.isNull(); }));
        }
        // Runs last, because it expects the override cursor to be gone already.
        ShuttleTest::TearDown();
    }

    // The pointer must still rest at kStart, where SetUp put it, as offsets and the mark's place
    // are measured from there.
    CTestPan* Create(bool horizontal, bool vertical)
    {
        pan = new CTestPan(horizontal, vertical, &log);
        EXPECT_TRUE(pan->Create(&view, true));
        return pan;
    }

    CPanLog log;
    QPointer<CTestPan> pan;
};

struct CMarkRow {
    std::string name;
    bool horizontal;
    bool vertical;
    int cell;
    UINT neutralCursor;

    friend void PrintTo(const CMarkRow& row, std::ostream* out) { *out << row.name; }
};

const CMarkRow kMarkRows[] = {
    { "Horizontal", true, false, 0, IDC_PAN_NEUTRAL_HORZ },
    { "Vertical", false, true, 1, IDC_PAN_NEUTRAL_VERT },
    { "BothAxes", true, true, 2, IDC_PAN_NEUTRAL_BOTH },
};

class PanMark : public PanTest, public ::testing::WithParamInterface<CMarkRow> {};

TEST_P(PanMark, RoundMarkUnderThePointerShowsTheCellOfItsAxes)
{
    const CMarkRow& row = GetParam();
    CTestPan* mark = Create(row.horizontal, row.vertical);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mark));
    // The 34x34 window has the pointer at its centre: from (250, 300) its corner goes to (233,
    // 283).
    EXPECT_EQ(mark->geometry(), QRect(kStart - QPoint(17, 17), QSize(34, 34)));
    EXPECT_EQ(mark->mask(), QRegion(QRect(1, 1, 33, 33), QRegion::Ellipse));
    EXPECT_TRUE(mark->windowFlags().testFlag(Qt::ToolTip));
    // Input reaches the mark through the two grabs below, without it becoming the active window.
    EXPECT_NE(QApplication::activeWindow(), mark);
    EXPECT_EQ(QWidget::mouseGrabber(), mark);
    EXPECT_EQ(QWidget::keyboardGrabber(), mark);
    Settle();
    EXPECT_TRUE(ShowsCursor(row.neutralCursor));

    const QImage shown = mark->grab().toImage().scaled(34, 34);
    const QImage cell = LoadBitmapResource(IDB_PAN_MARK).toImage().scaled(96, 32).copy(32 * row.cell, 0, 32, 32);
    // The cell is drawn one pixel in from the window's edge, hence the copy from (1, 1).
    EXPECT_EQ(InkSides(shown.copy(1, 1, 32, 32)), InkSides(cell));
    int differing = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Only fully opaque pixels are compared, since the soft edge of the circle blends with
            // what lies behind it.
            if (cell.pixelColor(x, y).alpha() == 255 && shown.pixelColor(x + 1, y + 1) != cell.pixelColor(x, y))
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(log.pans.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, PanMark, ::testing::ValuesIn(kMarkRows), RowName());

// Each tick moves by the distance beyond the dead zone, along the dominant allowed axis.
struct CMotionRow {
    std::string name;
    bool horizontal;
    bool vertical;
    QPoint offset;
    QPoint step;
    UINT cursor;

    friend void PrintTo(const CMotionRow& row, std::ostream* out) { *out << row.name; }
};

// The dead zone takes 10 off the distance: 30 gives a step of 20, and -40 gives -30. With both
// axes allowed only the longer one moves, so { 30, 50 } gives { 0, 40 }, and { 25, 25 } goes to x
// with 15.
const CMotionRow kMotionRows[] = {
    { "VerticalDown", false, true, { 0, 30 }, { 0, 20 }, IDC_PAN_DOWN },
    { "VerticalUp", false, true, { 0, -30 }, { 0, -20 }, IDC_PAN_UP },
    { "VerticalIgnoresX", false, true, { 50, 0 }, { 0, 0 }, IDC_PAN_NEUTRAL_VERT },
    { "HorizontalIgnoresY", true, false, { 0, 40 }, { 0, 0 }, IDC_PAN_NEUTRAL_HORZ },
    { "BothTakesTheLongerY", true, true, { 30, 50 }, { 0, 40 }, IDC_PAN_DOWN },
    { "BothTakesTheLongerX", true, true, { -40, 10 }, { -30, 0 }, IDC_PAN_LEFT },
    { "BothTieGoesToX", true, true, { 25, 25 }, { 15, 0 }, IDC_PAN_RIGHT },
};

class PanMotion : public PanTest, public ::testing::WithParamInterface<CMotionRow> {};

TEST_P(PanMotion, StepsAlongTheDominantAllowedAxis)
{
    const CMotionRow& row = GetParam();
    Create(row.horizontal, row.vertical);
    MovePointer(row.offset);
    if (row.step != QPoint()) {
        // Two pans show that the movement repeats while the pointer stays still.
        EXPECT_TRUE(WaitFor([&] { return log.pans.size() >= 2; }));
    }
    Settle();
    EXPECT_TRUE(ShowsCursor(row.cursor));
    if (row.step == QPoint()) {
        EXPECT_TRUE(log.pans.empty());
    }
    // The pointer jumps to its offset in one go, so even the first pan has the full step.
    for (const CPan& step : log.pans)
        EXPECT_EQ(QPoint(step.newX - step.oldX, step.newY - step.oldY), row.step);
    EXPECT_EQ(log.ends, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, PanMotion, ::testing::ValuesIn(kMotionRows), RowName());

TEST_F(PanTest, TargetWithoutAxesStartsNothing)
{
    // A failed Create leaves the window to its caller, which deletes it below. The fixture's pan
    // stays null, so TearDown has nothing to end.
    auto* none = new CTestPan(false, false, &log);
    EXPECT_FALSE(none->Create(&view, true));
    EXPECT_FALSE(none->isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    delete none;
}

// A release after a movement ends it; what follows reaches the view, not the gone mark.
TEST_F(PanTest, EndsOnceAndDeletesItself)
{
    Create(true, true);
    MovePointer({ 0, 30 });
    // The first pan proves that the window has noticed the movement before the button is released.
    ASSERT_TRUE(WaitFor([&] { return !log.pans.empty(); }));
    ReleaseButton(&view, Qt::LeftButton);
    EXPECT_EQ(log.ends, 1);
    // The end is told within the release, but the window goes later, so its deletion is waited
    // for.
    EXPECT_TRUE(WaitFor([this] { return pan.isNull(); }));
    const size_t pans = log.pans.size();
    PressButton(&view, Qt::LeftButton);
    ReleaseButton(&view, Qt::LeftButton);
    TypeKey(&view, Qt::Key_A);
    Settle();
    EXPECT_EQ(log.ends, 1);
    EXPECT_EQ(log.pans.size(), pans);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

} // namespace
