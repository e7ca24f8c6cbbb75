/*
 * Hosts a renderer's video window inside an owner widget. SetOwnerWindow records the owner and
 * marks a change; UpdateVideoWindow, called after it, creates the window, attaches it and starts
 * watching the owner. From then on an owner resize seen by eventFilter, or a new native size given
 * to VideoSizeChanged, leads to LayoutVideo. The native size and the full-screen flag are atomics
 * shared between threads.
 */
#include "graph/video/video_window_control.h"

#include "platform/video/video_placement.h"
#include "platform/video/video_renderer.h"
#include "platform/video/video_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QWidget>

namespace {

// The re-layout request of threads other than the user-interface thread.
const QEvent::Type kRelayoutEvent = QEvent::Type(QEvent::registerEventType());

// One 64-bit value lets a single atomic exchange replace both dimensions, so no reader sees a new
// width with an old height. 640 by 480 packs as 640 * 2^32 + 480.
std::uint64_t PackSize(int width, int height)
{
    return (std::uint64_t(std::uint32_t(width)) << 32) | std::uint32_t(height);
}

// The control that watches each owner: one at a time, the one that attached last.
// User-interface thread only.
QHash<const QObject*, CVideoWindowControl*>& Watchers()
{
    static QHash<const QObject*, CVideoWindowControl*> watchers;
    return watchers;
}

} // namespace

CVideoWindowControl::CVideoWindowControl(std::function<void()> onFullScreenLost)
    : m_onFullScreenLost(std::move(onFullScreenLost))
{
}

CVideoWindowControl::~CVideoWindowControl()
{
    // Must come before the control is gone, or the table would keep a pointer to it.
    UnsubclassOwner();
    delete m_videoWindow.data();
}

void CVideoWindowControl::SetOwnerWindow(QWidget* owner)
{
    if (owner == m_ownerWnd)
        return;
    // Runs before the assignment because UnsubclassOwner finds the filter and the table entry
    // through the old m_ownerWnd.
    UnsubclassOwner();
    m_ownerWnd = owner;
    m_ownerChanged = true;
}

bool CVideoWindowControl::UpdateVideoWindow(GstElement* renderer, bool force)
{
    if (!m_ownerChanged && !force)
        return true;
    // Releasing deletes the window, which nulls the QPointer, so the next branch builds one for
    // the new renderer.
    if (m_videoWindow && m_videoWindow->Renderer() != renderer)
        ReleaseVideoWindow();
    if (!m_videoWindow) {
        // A graph without our renderer (sound only) has no window to take the owner.
        if (!renderer || !IsVideoRenderer(renderer)) {
            // A pending owner change stays pending, so the next call tries again even without
            // force.
            UnsubclassOwner();
            return false;
        }
        m_videoWindow = new VideoWindow;
        m_videoWindow->SetFullScreenLostHandler([this] { OnWindowLostFullScreen(); });
        m_videoWindow->AttachRenderer(renderer);
    }
    m_videoWindow->SetOwner(m_ownerWnd);
    if (m_ownerWnd) {
        SubclassOwner();
        LayoutVideo();
        m_videoWindow->show();
    }
    m_videoWindow->SetMessageDrain(m_drainWnd);
    m_ownerChanged = false;
    // Full screen may have been asked for while no window existed, or kept through
    // ReleaseVideoWindow.
    if (m_fullScreen)
        ApplyFullScreen(true);
    return true;
}

void CVideoWindowControl::ReleaseVideoWindow()
{
    if (m_videoWindow) {
        // The flag stays: full screen comes back with the next attachment.
        if (m_fullScreen)
            ApplyFullScreen(false);
        m_videoWindow->SetMessageDrain(nullptr);
        m_videoWindow->hide();
        delete m_videoWindow.data();
    }
    // Makes the next UpdateVideoWindow attach again without force.
    m_ownerChanged = true;
}

void CVideoWindowControl::SetMessageDrain(QWidget* drain)
{
    m_drainWnd = drain;
    if (m_videoWindow)
        m_videoWindow->SetMessageDrain(drain);
    else
        m_ownerChanged = true;
}

bool CVideoWindowControl::SetScaleMode(int mode)
{
    if (mode == m_scaleMode)
        return false;
    m_scaleMode = mode;
    if (m_ownerWnd)
        RefreshVideo();
    return true;
}

bool CVideoWindowControl::GetVideoWindowRect(RECT* rect) const
{
    if (!m_videoWindow) {
        SetRectEmpty(*rect);
        return false;
    }
    // Right and bottom are computed as exclusive edges: left 10 and width 100 give 110, where
    // QRect::right() would give 109.
    const QRect placement = m_videoWindow->Placement();
    *rect = RECT { placement.left(), placement.top(), placement.left() + placement.width(), placement.top() + placement.height() };
    return true;
}

bool CVideoWindowControl::SetFullScreen(bool on)
{
    // Stored even without a window: the call then returns false, and UpdateVideoWindow applies the
    // flag later.
    m_fullScreen = on;
    return ApplyFullScreen(on);
}

bool CVideoWindowControl::ApplyFullScreen(bool on)
{
    return m_videoWindow && m_videoWindow->SetFullScreen(on);
}

void CVideoWindowControl::OnWindowLostFullScreen()
{
    // The flag is cleared before the callback, which therefore already sees IsFullScreen() as
    // false.
    FullScreenLost();
    if (m_onFullScreenLost)
        m_onFullScreenLost();
}

void CVideoWindowControl::LayoutVideo()
{
    if (!m_videoWindow || !m_ownerWnd)
        return;
    // With no size known yet, the renderer is asked, then the window's present placement serves.
    // Either result is stored and stands until VideoSizeChanged brings a different one.
    if (GetVideoWidth() == 0 || GetVideoHeight() == 0) {
        QSize native = RendererVideoSize(m_videoWindow->Renderer());
        if (native.isEmpty())
            native = m_videoWindow->Placement().size();
        // Without any size there is no aspect to place by.
        if (native.isEmpty())
            return;
        m_videoSize = PackSize(native.width(), native.height());
    }
    const RECT dest = ComputeVideoRect(m_scaleMode, ClientRect(m_ownerWnd), GetVideoWidth(), GetVideoHeight());
    m_videoWindow->SetPlacement(QRect(dest.left, dest.top, RectWidth(dest), RectHeight(dest)));
}

void CVideoWindowControl::RefreshVideo()
{
    LayoutVideo();
    RedrawWindow(m_ownerWnd);
}

void CVideoWindowControl::VideoSizeChanged(GstElement* renderer, bool direct)
{
    const QSize size = RendererVideoSize(renderer);
    if (size.isEmpty())
        return;
    const std::uint64_t packed = PackSize(size.width(), size.height());
    // Storing and comparing in one step means a repeated size causes no second layout.
    if (m_videoSize.exchange(packed) == packed)
        return;
    // The posted event needs no data, as the size is already stored; Qt owns the event and
    // delivers it in this object's thread.
    if (direct)
        RefreshVideo();
    else
        QCoreApplication::postEvent(this, new QEvent(kRelayoutEvent));
}

bool CVideoWindowControl::IsWatchingOwner() const
{
    return m_ownerWnd && Watchers().value(m_ownerWnd) == this;
}

// Another control's watch of the owner ends first.
void CVideoWindowControl::SubclassOwner()
{
    if (!m_ownerWnd || IsWatchingOwner())
        return;
    if (CVideoWindowControl* earlier = Watchers().value(m_ownerWnd))
        earlier->UnsubclassOwner();
    m_ownerWnd->installEventFilter(this);
    Watchers().insert(m_ownerWnd, this);
    // When destroyed is emitted, m_ownerWnd already reads null and UnsubclassOwner could not find
    // the entry, so the handler takes the key from the signal.
    m_ownerGone = connect(m_ownerWnd, &QObject::destroyed, this, [](QObject* owner) { Watchers().remove(owner); });
}

void CVideoWindowControl::UnsubclassOwner()
{
    if (!IsWatchingOwner())
        return;
    m_ownerWnd->removeEventFilter(this);
    Watchers().remove(m_ownerWnd);
    // Otherwise each new attachment to the same owner would leave another connection behind.
    disconnect(m_ownerGone);
}

bool CVideoWindowControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ownerWnd && event->type() == QEvent::Resize)
        LayoutVideo();
    // The owner still handles its own event.
    return false;
}

bool CVideoWindowControl::event(QEvent* event)
{
    if (event->type() == kRelayoutEvent) {
        // The owner may have changed since the event was posted; the stored size then waits for
        // the next layout.
        if (IsWatchingOwner())
            RefreshVideo();
        return true;
    }
    return QObject::event(event);
}
