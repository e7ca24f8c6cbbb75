#pragma once
// Helpers of the shuttle tests: a sink that records what the gesture tells it, a view that
// starts the shuttle from its right or middle button as the player view does, and the
// pointer, buttons and keys driven through the window system's input path.

#include "panel/shuttle/shuttle_sink.h"
#include "panel/shuttle/shuttle_wnd.h"
#include "res/cursors.h"
#include "tests/ui/ui_test_support.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

class CShuttleRecorder : public IShuttleSink {
public:
    void SetShuttleSpeed(int percent) override
    {
        speeds.push_back(percent);
        speedAfterEnd = speedAfterEnd || ends > 0;
    }
    void EndShuttle() override
    {
        ++ends;
        activeAtEnd = CShuttleWnd::IsShuttleActive();
        if (onEnd)
            std::exchange(onEnd, nullptr)();
    }

    std::vector<int> speeds;
    // Runs once inside the end, as a sink that waits in an event loop of its own lets input in.
    std::function<void()> onEnd;
    int ends = 0;
    bool speedAfterEnd = false;
    bool activeAtEnd = false;
};

// Starts the shuttle from its right or middle button; double clicks are not presses here.
class CShuttleView : public QWidget {
public:
    explicit CShuttleView(IShuttleSink* sink) : m_sink(sink) { setGeometry(100, 100, 600, 400); }

    bool showMark = true;
    bool started = false;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton)
            started = CShuttleWnd::StartShuttle(this, m_sink, showMark);
    }
    void mouseDoubleClickEvent(QMouseEvent* /*event*/) override {}

private:
    IShuttleSink* m_sink;
};

// Long enough for several ticks of the gesture.
inline void Settle()
{
    QTest::qWait(60);
}

// A button pressed or released where the pointer is, through the window system's path:
// a window that captures the mouse receives it.
inline void PressButton(QWidget* window, Qt::MouseButton button)
{
    QTest::mousePress(window->windowHandle(), button, {}, window->mapFromGlobal(QCursor::pos()));
}

inline void ReleaseButton(QWidget* window, Qt::MouseButton button)
{
    QTest::mouseRelease(window->windowHandle(), button, {}, window->mapFromGlobal(QCursor::pos()));
}

// A click: pressed and released without moving.
inline void ClickButton(QWidget* window, Qt::MouseButton button)
{
    PressButton(window, button);
    ReleaseButton(window, button);
}

inline void TypeKey(QWidget* window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

// Whether the application's cursor shows the image of cursor `id`.
inline bool ShowsCursor(UINT id)
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->hotSpot() == QPoint(kCursorHotSpot, kCursorHotSpot)
        && cursor->pixmap().toImage() == LoadCursorPixmap(id).toImage();
}

// The shuttle windows that exist (visible or not).
inline std::vector<CShuttleWnd*> ShuttleWindows()
{
    std::vector<CShuttleWnd*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shuttle = qobject_cast<CShuttleWnd*>(widget))
            windows.push_back(shuttle);
    }
    return windows;
}

// A view on the screen and the pointer resting on it; a gesture still running at the end
// is ended so that the next test starts from nothing.
class ShuttleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCursor::setPos(kStart);
        ASSERT_EQ(QCursor::pos(), kStart);
    }

    void TearDown() override
    {
        if (CShuttleWnd::IsShuttleActive())
            TypeKey(&view, Qt::Key_Escape);
        EXPECT_TRUE(WaitFor([] { return !CShuttleWnd::IsShuttleActive(); }));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    // Right press and release over the view without moving: the gesture runs on.
    void Start()
    {
        ClickButton(&view, Qt::RightButton);
        ASSERT_TRUE(view.started);
        ASSERT_TRUE(CShuttleWnd::IsShuttleActive());
    }

    void MovePointer(QPoint offset) { QCursor::setPos(kStart + offset); }

    // Ended exactly once, nothing told after the end, capture and cursor given back (the
    // capture to `grabber` when another widget took it).
    void ExpectEnded(QWidget* grabber = nullptr)
    {
        EXPECT_TRUE(WaitFor([] { return !CShuttleWnd::IsShuttleActive(); }));
        MovePointer(QPoint(-200, 0));
        Settle();
        EXPECT_EQ(sink.ends, 1);
        EXPECT_TRUE(sink.activeAtEnd);
        EXPECT_FALSE(sink.speedAfterEnd);
        EXPECT_TRUE(ShuttleWindows().empty());
        EXPECT_TRUE(QWidget::mouseGrabber() == nullptr || QWidget::mouseGrabber() == grabber);
        EXPECT_TRUE(QWidget::keyboardGrabber() == nullptr || QWidget::keyboardGrabber() == grabber);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    static constexpr QPoint kStart { 250, 300 };
    CShuttleRecorder sink;
    CShuttleView view { &sink };
};
