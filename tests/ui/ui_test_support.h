#pragma once
// Helpers of the dialog framework's tests: idle cycles of the real event loop, keys
// delivered as the window system delivers them, and a window made active offscreen.

#include "ui/idle_update.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// Runs the event loop until one idle pass has reached the modal window on top; false
// when none did within two seconds.
inline bool RunUntilIdle()
{
    QEventLoop loop;
    bool kicked = false;
    QObject::connect(&CIdleDispatcher::Instance(), &CIdleDispatcher::Kicked, &loop, [&]() {
        kicked = true;
        loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    return kicked;
}

// Runs the event loop (timers too) until `done` holds; false after `timeoutMs`.
template <typename Condition>
bool WaitFor(Condition done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Handles everything pending, without waiting.
inline void ProcessEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

inline void ShowActive(QWidget* window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ProcessEvents();
}

// A key press and release sent to the focus widget, where the window system sends them.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(focus, &press);
    // The press may have closed the window that had the focus.
    if (QWidget* after = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(after, &release);
    }
}
