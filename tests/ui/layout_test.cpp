// The resize layout on real windows: edge factors, truncation, the minimum size, lazy
// capture, hidden and missing controls, minimising, and the hook's life.

#include "tests/row_name.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dlg_item.h"
#include "ui/resize_hook.h"

#include <QPushButton>
#include <QResizeEvent>

#include <memory>

namespace {

constexpr UINT kControl = 1000;
const QRect kDesign(10, 20, 30, 15);
const QSize kInitial(200, 100);

// A window with one control at kDesign, hooked at its initial size.
struct CHookedWindow {
    explicit CHookedWindow(bool topLevel = true)
    {
        window = topLevel ? std::make_unique<QWidget>() : std::make_unique<QWidget>(&host);
        host.resize(600, 400);
        window->resize(kInitial);
        control = new QPushButton(window.get());
        SetDlgCtrlID(control, kControl);
        control->setGeometry(kDesign);
        hook.Attach(window.get(), 0, 0);
    }

    QWidget host;
    std::unique_ptr<QWidget> window;
    QPushButton* control;
    CResizeHook hook;
};

struct FactorRow {
    const char* name;
    float left, right, top, bottom;
    QSize growth;
    QRect expected;
};

void PrintTo(const FactorRow& row, std::ostream* out)
{
    *out << row.name;
}

class FactorTest : public ::testing::TestWithParam<FactorRow> { };

TEST_P(FactorTest, EdgesFollowTheirShareOfTheGrowth)
{
    const FactorRow& row = GetParam();
    // A child window can be laid out smaller than it was made; a window cannot.
    CHookedWindow hooked(row.growth.width() >= 0 && row.growth.height() >= 0);
    hooked.hook.AddControl(kControl, row.left, row.right, row.top, row.bottom);
    hooked.host.show();
    hooked.window->show();
    ProcessEvents();

    hooked.window->resize(kInitial + row.growth);
    ProcessEvents();
    EXPECT_EQ(hooked.control->geometry(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Layout, FactorTest,
    ::testing::Values(
        FactorRow { "pinned", 0, 0, 0, 0, { 50, 30 }, kDesign },
        FactorRow { "lower_right_corner", 1, 1, 1, 1, { 50, 30 }, { 60, 50, 30, 15 } },
        FactorRow { "all_four_edges", 0, 1, 0, 1, { 50, 30 }, { 10, 20, 80, 45 } },
        FactorRow { "bottom_full_width", 0, 1, 1, 1, { 50, 30 }, { 10, 50, 80, 15 } },
        FactorRow { "half_of_101_is_50", 0.5f, 0.5f, 0.5f, 0.5f, { 101, 101 }, { 60, 70, 30, 15 } },
        FactorRow { "half_width_grows_50", 0, 0.5f, 0, 0, { 101, 0 }, { 10, 20, 80, 15 } },
        FactorRow { "shrinking_truncates_toward_zero", 0.5f, 0.5f, 0, 0, { -101, 0 }, { -40, 20, 30, 15 } }),
    RowName());

TEST(Layout, WindowCannotBecomeSmallerThanItsCreationSize)
{
    CHookedWindow hooked;
    hooked.window->show();
    ProcessEvents();
    hooked.window->resize(50, 40);
    EXPECT_EQ(hooked.window->size(), kInitial);
    hooked.window->resize(260, 90);
    EXPECT_EQ(hooked.window->size(), QSize(260, 100));
}

TEST(Layout, DesignRectanglesAreTakenAtTheFirstResize)
{
    CHookedWindow hooked;
    hooked.hook.AddControl(kControl, 1, 1, 0, 0);
    // Moved after the item was added but before any resize: this is the design place.
    hooked.control->move(100, 60);
    EXPECT_FALSE(hooked.hook.Layout()->IsCaptured());
    hooked.window->show();
    ProcessEvents();
    hooked.window->resize(kInitial + QSize(20, 0));
    ProcessEvents();
    EXPECT_TRUE(hooked.hook.Layout()->IsCaptured());
    EXPECT_EQ(hooked.control->pos(), QPoint(120, 60));
}

TEST(Layout, HiddenAndMissingControls)
{
    CHookedWindow hooked;
    auto* other = new QPushButton(hooked.window.get());
    SetDlgCtrlID(other, kControl + 1);
    hooked.hook.AddControl(kControl, 1, 1, 1, 1);
    hooked.hook.AddControl(4711, 1, 1, 1, 1); // no such control
    EXPECT_EQ(hooked.hook.Layout()->ItemCount(), 1);
    hooked.window->show();

    hooked.hook.ShowControl(kControl, false);
    hooked.hook.ShowControl(kControl + 1, false); // not in the layout
    EXPECT_FALSE(hooked.control->isVisible());
    EXPECT_TRUE(other->isVisible());

    // A hidden control still follows the window, so it is in place when shown again.
    hooked.window->resize(kInitial + QSize(40, 10));
    ProcessEvents();
    hooked.hook.ShowControl(kControl, true);
    EXPECT_TRUE(hooked.control->isVisible());
    EXPECT_EQ(hooked.control->geometry(), kDesign.translated(40, 10));
}

TEST(Layout, MinimisingLeavesTheControlsInPlace)
{
    CHookedWindow hooked;
    hooked.hook.AddControl(kControl, 1, 1, 1, 1);
    hooked.window->show();
    ProcessEvents();
    hooked.window->setWindowState(Qt::WindowMinimized);
    // What a window system reports for an iconified window.
    QResizeEvent iconified(QSize(0, 0), hooked.window->size());
    QCoreApplication::sendEvent(hooked.window.get(), &iconified);
    EXPECT_EQ(hooked.control->geometry(), kDesign);
}

TEST(Layout, HookServesOneWindowAndLetsGoWhenItIsDestroyed)
{
    CHookedWindow hooked;
    CResizeHook second;
    second.Attach(hooked.window.get(), 0, 0);
    EXPECT_FALSE(second.IsAttached());

    hooked.window.reset();
    EXPECT_FALSE(hooked.hook.IsAttached());
    EXPECT_EQ(hooked.hook.Layout(), nullptr);

    QWidget next;
    next.resize(kInitial);
    hooked.hook.Attach(&next, 0, 0);
    EXPECT_TRUE(hooked.hook.IsAttached());
}

} // namespace
