#pragma once
// Finding the player's video window in a widget tree and waiting for its next paint, for the
// benchmarks that time a command until its frame is on screen.

#include "platform/video/video_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <cstdint>

inline VideoWindow* FindVideoWindow(QWidget& owner)
{
    for (QWidget* child : owner.findChildren<QWidget*>()) {
        if (auto* window = dynamic_cast<VideoWindow*>(child))
            return window;
    }
    return nullptr;
}

// Waits until the window has painted a frame after its `drawn`-th; false after `timeoutMs`.
inline bool WaitForPaint(VideoWindow* window, std::uint64_t drawn, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (window->FramesDrawn() == drawn) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}
