// The shuttle gesture on a real view: the pointer moved with the window system's cursor,
// buttons and keys through its input path, the gesture's own 10 ms timer.

#include "tests/panel/shuttle/shuttle_test_support.h"
#include "tests/row_name.h"

#include <QAction>
#include <QMenu>

#include <memory>
#include <ostream>
#include <string>

namespace {

// Runs the shuttle gesture on a shown view and checks the speeds its sink hears and the ways it
// ends. Most tests start it with a right click at kStart, move the pointer and wait on the
// recorder, because speeds come from timer ticks and not from the move itself. ExpectEnded then
// checks that the sink heard one end and no speed after it, and that grabs and cursor were given
// back. Only one gesture can run at a time, so each test has to leave none behind.
struct CSpeedRow {
    std::string name;
    QPoint offset;
    std::vector<int> speeds;
    UINT cursor;

    friend void PrintTo(const CSpeedRow& row, std::ostream* out) { *out << row.name; }
};

// The speeds fit (distance - 10) squared / 100, cut to a whole number: 19 gives 0.81 and so 0, 20
// gives 1, 30 gives 4 and 110 gives 100. 400 would give 1521 and is held at 1200. The sign follows
// the direction.
const CSpeedRow kSpeedRows[] = {
    { "InsideDeadZone", { 5, 0 }, {}, IDC_PAN_NEUTRAL_HORZ },
    { "EdgeStillZero", { 19, 0 }, {}, IDC_PAN_NEUTRAL_HORZ },
    { "FirstStep", { 20, 0 }, { 1 }, IDC_PAN_RIGHT },
    { "Right110", { 110, 0 }, { 100 }, IDC_PAN_RIGHT },
    { "Left30", { -30, 0 }, { -4 }, IDC_PAN_LEFT },
    { "ClampedAt1200", { 400, 0 }, { 1200 }, IDC_PAN_RIGHT },
    { "VerticalIgnored", { 0, 100 }, {}, IDC_PAN_NEUTRAL_HORZ },
};

class ShuttleSpeed : public ShuttleTest, public ::testing::WithParamInterface<CSpeedRow> {};

TEST_P(ShuttleSpeed, PointerDistanceBecomesSpeed)
{
    const CSpeedRow& row = GetParam();
    Start();
    Settle();
    // A resting pointer sends nothing, not even a zero.
    EXPECT_TRUE(sink.speeds.empty());
    EXPECT_TRUE(ShowsCursor(IDC_PAN_NEUTRAL_HORZ));

    MovePointer(row.offset);
    if (!row.speeds.empty()) {
        EXPECT_TRUE(WaitFor([&] { return !sink.speeds.empty(); }));
    }
    Settle();
    // One entry after several ticks: a speed is sent when it changes, not on each tick.
    EXPECT_EQ(sink.speeds, row.speeds);
    EXPECT_TRUE(ShowsCursor(row.cursor));
    EXPECT_EQ(sink.ends, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShuttleSpeed, ::testing::ValuesIn(kSpeedRows), RowName());

TEST_F(ShuttleTest, BackToTheStartSendsZeroOnce)
{
    Start();
    MovePointer({ 110, 0 });
    // Without this wait the pointer could be back before a tick saw it away, and no speed would be
    // sent at all.
    ASSERT_TRUE(WaitFor([&] { return sink.speeds.size() == 1; }));
    MovePointer({ 0, 0 });
    ASSERT_TRUE(WaitFor([&] { return sink.speeds.size() == 2; }));
    Settle();
    EXPECT_EQ(sink.speeds, (std::vector<int> { 100, 0 }));
    EXPECT_TRUE(ShowsCursor(IDC_PAN_NEUTRAL_HORZ));
}

// Right button held, pointer dragged, button released: the usual gesture.
TEST_F(ShuttleTest, ReleaseAfterMovingEnds)
{
    PressButton(&view, Qt::RightButton);
    ASSERT_TRUE(CShuttleWnd::IsShuttleActive());
    MovePointer({ -110, 0 });
    // The movement must have been noticed before the release; otherwise the release counts as that
    // of a plain click, which keeps the gesture running.
    ASSERT_TRUE(WaitFor([&] { return !sink.speeds.empty(); }));
    ReleaseButton(&view, Qt::RightButton);
    EXPECT_EQ(sink.speeds, std::vector<int> { -100 });
    ExpectEnded();
}

TEST_F(ShuttleTest, ClickWithoutMovingKeepsTheGestureUntilTheNextPress)
{
    Start();
    Settle();
    EXPECT_TRUE(CShuttleWnd::IsShuttleActive());
    EXPECT_EQ(sink.ends, 0);
    PressButton(&view, Qt::LeftButton);
    // The press itself ends the gesture, before its release arrives.
    EXPECT_EQ(sink.ends, 1);
    ReleaseButton(&view, Qt::LeftButton);
    ExpectEnded();
}

// Input arriving while the sink is told of the end ends nothing more.
TEST_F(ShuttleTest, InputWhileEndingEndsNothingMore)
{
    Start();
    // The recorder takes this callback out before running it, so it runs once, while the first end
    // is still being told. A second end caused by this input would show as ends == 2.
    sink.onEnd = [this] {
        TypeKey(&view, Qt::Key_A);
        ClickButton(&view, Qt::LeftButton);
    };
    TypeKey(&view, Qt::Key_B);
    ExpectEnded();
}

// Whatever ends the gesture, it ends once, after the last speed.
struct CEndRow {
    std::string name;
    // The input is addressed to the view, but the gesture's window holds the grabs and receives
    // it.
    std::function<void(QWidget* view)> end;

    friend void PrintTo(const CEndRow& row, std::ostream* out) { *out << row.name; }
};

const CEndRow kEndRows[] = {
    { "LeftPress", [](QWidget* view) { PressButton(view, Qt::LeftButton); } },
    { "RightPress", [](QWidget* view) { PressButton(view, Qt::RightButton); } },
    { "MiddlePress", [](QWidget* view) { PressButton(view, Qt::MiddleButton); } },
    { "Key", [](QWidget* view) { TypeKey(view, Qt::Key_A); } },
    { "Modifier", [](QWidget* view) { TypeKey(view, Qt::Key_Control); } },
};

class ShuttleEnd : public ShuttleTest, public ::testing::WithParamInterface<CEndRow> {};

TEST_P(ShuttleEnd, EndsOnceAfterTheLastSpeed)
{
    Start();
    MovePointer({ 110, 0 });
    ASSERT_TRUE(WaitFor([&] { return !sink.speeds.empty(); }));
    GetParam().end(&view);
    ExpectEnded();
    // ExpectEnded has moved the pointer to -200 by now, so a timer still running would have added
    // another speed.
    EXPECT_EQ(sink.speeds, std::vector<int> { 100 });
}

INSTANTIATE_TEST_SUITE_P(Rows, ShuttleEnd, ::testing::ValuesIn(kEndRows), RowName());

// A key bound to a shortcut of the view's window ends the gesture and nothing else.
TEST_F(ShuttleTest, ShortcutKeyOnlyEndsTheGesture)
{
    QAction action(&view);
    action.setShortcut(Qt::Key_Space);
    view.addAction(&action);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    // A shortcut fires only in the active window.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    TypeKey(&view, Qt::Key_Space);
    // Shows that the shortcut works without a gesture; otherwise an unchanged count at the end
    // would prove nothing.
    ASSERT_EQ(triggered, 1);

    Start();
    TypeKey(&view, Qt::Key_Space);
    ExpectEnded();
    EXPECT_EQ(triggered, 1);
}

// Another widget or a popup taking the input over ends the gesture, and keeps the input.
struct CLossRow {
    std::string name;
    std::function<void(QWidget* other)> takeOver;
    // Whether the other widget still holds a grab afterwards; a popup is checked as the active
    // popup instead.
    bool grabs;

    friend void PrintTo(const CLossRow& row, std::ostream* out) { *out << row.name; }
};

void OpenPopup(QWidget* owner)
{
    // Owned by the widget it opens over, so it goes away with it at the end of the test.
    auto* menu = new QMenu(owner);
    menu->addAction(QStringLiteral("Item"));
    menu->popup(owner->mapToGlobal(QPoint(10, 10)));
}

const CLossRow kLossRows[] = {
    { "MouseGrab", [](QWidget* other) { other->grabMouse(); }, true },
    { "KeyboardGrab", [](QWidget* other) { other->grabKeyboard(); }, true },
    { "Popup", OpenPopup, false },
};

class ShuttleLoss : public ShuttleTest, public ::testing::WithParamInterface<CLossRow> {};

TEST_P(ShuttleLoss, LosingTheCaptureEnds)
{
    QWidget other;
    // Clear of kStart, so the click that starts the gesture still lands on the view.
    other.setGeometry(600, 50, 100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    Start();
    GetParam().takeOver(&other);
    ExpectEnded(GetParam().grabs ? &other : nullptr);
    if (GetParam().grabs) {
        EXPECT_TRUE(QWidget::mouseGrabber() == &other || QWidget::keyboardGrabber() == &other);
    } else {
        EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    }
    other.releaseMouse();
    other.releaseKeyboard();
}

INSTANTIATE_TEST_SUITE_P(Rows, ShuttleLoss, ::testing::ValuesIn(kLossRows), RowName());

// The view going away takes the gesture with it; a sink that outlives it hears no end.
TEST_F(ShuttleTest, GoneTargetEndsSilently)
{
    auto other = std::make_unique<CShuttleView>(&sink);
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get()));
    // ClickButton presses where the pointer is, so it has to be over this view first.
    QCursor::setPos(other->mapToGlobal(QPoint(50, 50)));
    ClickButton(other.get(), Qt::RightButton);
    ASSERT_TRUE(CShuttleWnd::IsShuttleActive());
    other.reset();
    EXPECT_TRUE(WaitFor([] { return !CShuttleWnd::IsShuttleActive(); }));
    // ExpectEnded does not fit here, as it demands exactly one end.
    EXPECT_EQ(sink.ends, 0);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ShuttleTest, SecondStartLeavesTheFirstAlone)
{
    Start();
    CShuttleRecorder second;
    CShuttleView secondView(&second);
    // True although nothing new starts: the result says that a gesture is running, not that it
    // belongs to this caller. The second sink therefore never hears an end.
    EXPECT_TRUE(CShuttleWnd::StartShuttle(&secondView, &second, true));
    EXPECT_EQ(ShuttleWindows().size(), 1u);
    CShuttleWnd* first = ShuttleWindows().front();
    EXPECT_EQ(QWidget::mouseGrabber(), first);

    MovePointer({ 110, 0 });
    ASSERT_TRUE(WaitFor([&] { return !sink.speeds.empty(); }));
    TypeKey(&view, Qt::Key_A);
    ExpectEnded();
    EXPECT_EQ(sink.speeds, std::vector<int> { 100 });
    EXPECT_TRUE(second.speeds.empty());
    EXPECT_EQ(second.ends, 0);
}

// Full-screen video: no mark on the screen, the gesture the same.
TEST_F(ShuttleTest, HiddenMarkWorksTheSame)
{
    view.showMark = false;
    Start();
    ASSERT_EQ(ShuttleWindows().size(), 1u);
    // The window exists without being shown, and still takes the input and sets the cursor.
    EXPECT_FALSE(ShuttleWindows().front()->isVisible());
    MovePointer({ -30, 0 });
    ASSERT_TRUE(WaitFor([&] { return !sink.speeds.empty(); }));
    EXPECT_TRUE(ShowsCursor(IDC_PAN_LEFT));
    PressButton(&view, Qt::LeftButton);
    ReleaseButton(&view, Qt::LeftButton);
    ExpectEnded();
    EXPECT_EQ(sink.speeds, std::vector<int> { -4 });
}

TEST_F(ShuttleTest, FailedStartLeavesNoShuttle)
{
    EXPECT_FALSE(CShuttleWnd::StartShuttle(nullptr, &sink, true));
    EXPECT_FALSE(CShuttleWnd::StartShuttle(&view, nullptr, true));
    EXPECT_FALSE(CShuttleWnd::IsShuttleActive());
    EXPECT_TRUE(ShuttleWindows().empty());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // The refused starts must leave nothing that blocks a proper one; TearDown ends this gesture.
    Start();
}

} // namespace
