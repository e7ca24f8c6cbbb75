#pragma once
// The graph wrapper's video window: attaches the renderer's window to the owner that hosts
// the video, places it by the scale mode, follows the owner's size and the video's native
// size, routes its input to the message drain and switches full screen. Windows are held as
// plain handles; the widgets themselves live in platform/video. One control at a time
// follows an owner: the one that attached to it last.

#include "platform/rect.h"

#include <gst/gst.h>

#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>

class QWidget;
class VideoWindow;

class CVideoWindowControl : public QObject {
public:
    // `onFullScreenLost` runs on the user-interface thread when full screen ends from outside.
    explicit CVideoWindowControl(std::function<void()> onFullScreenLost = {});
    ~CVideoWindowControl() override;

    void SetOwnerWindow(QWidget* owner);
    void SetMessageDrain(QWidget* drain);
    // Attaches the window of `renderer` (the graph's video renderer, null when there is none)
    // when the owner changed, or always with force; false when there is no renderer to take
    // the owner.
    bool UpdateVideoWindow(GstElement* renderer, bool force);
    void ReleaseVideoWindow();
    bool SetScaleMode(int mode);
    int GetScaleMode() const { return m_scaleMode; }
    // In the owner's client coordinates; empty and false without a video window.
    bool GetVideoWindowRect(RECT* rect) const;
    bool IsFullScreen() const { return m_fullScreen; }
    bool SetFullScreen(bool on);
    bool ApplyFullScreen(bool on);
    void LayoutVideo();
    void RefreshVideo();

    // The native size event: reads the size from the renderer's caps and lays the video out
    // again when it changed; `direct` on the user-interface thread, else the layout is posted
    // there. Any thread.
    void VideoSizeChanged(GstElement* renderer, bool direct);
    // The native size as placed (pixel aspect applied); 0 until known.
    int GetVideoWidth() const { return int(m_videoSize.load() >> 32); }
    int GetVideoHeight() const { return int(m_videoSize.load() & 0xFFFFFFFFu); }
    // The graph's full-screen-lost event: clears the flag. Any thread.
    void FullScreenLost() { m_fullScreen = false; }

    VideoWindow* GetVideoWindow() const { return m_videoWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool IsWatchingOwner() const;
    void SubclassOwner();
    void UnsubclassOwner();
    void OnWindowLostFullScreen();

    QPointer<VideoWindow> m_videoWindow;
    QPointer<QWidget> m_ownerWnd;
    QPointer<QWidget> m_drainWnd;
    QMetaObject::Connection m_ownerGone;
    // Width in the high half, height in the low half: written by the event thread, read here.
    std::atomic<std::uint64_t> m_videoSize = 0;
    int m_scaleMode = 1;
    bool m_ownerChanged = false;
    std::atomic<bool> m_fullScreen = false;
    std::function<void()> m_onFullScreenLost;
};
