#include "graph/graph_wrapper.h"

#include "graph/video/video_window_control.h"
#include "platform/video/video_window.h"

// The renderer's window and its placement are the video window control's; the wrapper
// hands it the renderer of the graph it holds.

void CGraphWrapper::SetOwnerWindow(QWidget* owner)
{
    const std::lock_guard lock(m_lock);
    m_videoWindow->SetOwnerWindow(owner);
}

void CGraphWrapper::SetMessageDrain(QWidget* drain)
{
    const std::lock_guard lock(m_lock);
    m_videoWindow->SetMessageDrain(drain);
}

// A graph without a video renderer (sound only) has no window to give the owner: false.
bool CGraphWrapper::UpdateVideoWindow(bool force)
{
    const std::lock_guard lock(m_lock);
    GstPtr<GstElement> renderer = FindVideoRenderer();
    return m_videoWindow->UpdateVideoWindow(renderer.Get(), force);
}

void CGraphWrapper::ReleaseVideoWindow()
{
    const std::lock_guard lock(m_lock);
    m_videoWindow->ReleaseVideoWindow();
}

bool CGraphWrapper::SetScaleMode(int mode)
{
    const std::lock_guard lock(m_lock);
    ClearFrameCache();
    return m_videoWindow->SetScaleMode(mode);
}

bool CGraphWrapper::GetVideoWindowRect(RECT* rect) const
{
    const std::lock_guard lock(m_lock);
    return m_videoWindow->GetVideoWindowRect(rect);
}

bool CGraphWrapper::IsFullScreen() const
{
    const std::lock_guard lock(m_lock);
    return m_videoWindow->IsFullScreen();
}

bool CGraphWrapper::SetFullScreen(bool on)
{
    const std::lock_guard lock(m_lock);
    return m_videoWindow->SetFullScreen(on);
}

void CGraphWrapper::PostFullScreenLost()
{
    const std::lock_guard lock(m_lock);
    if (!m_graph)
        return;
    CGraphBus::PostFullScreenLost(Pipeline());
}
