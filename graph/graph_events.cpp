/*
 * Takes the graph's events off the bus in one of two ways, under m_lock, and applies the wrapper's
 * own reaction. DrainToWindow empties the queue while notifying is on. GetEventHandle turns that
 * off for a caller that polls the descriptor and calls ProcessEvents, which also tells the sink;
 * EnableNotifyWindow switches back.
 */
#include "graph/graph_wrapper.h"

#include "graph/video/video_window_control.h"
#include "platform/errors/exception.h"
#include "platform/video/video_window.h"

void CGraphWrapper::DrainToWindow()
{
    const std::lock_guard lock(m_lock);
    // Cleared before the first pop: a message that comes during the loop then posts a new wake-up
    // instead of waiting unnoticed.
    m_bus.BeginDrain();
    // A wake-up posted before GetEventHandle may arrive after it; the messages are then left to
    // ProcessEvents.
    if (!m_graph || !m_bus.IsNotifying())
        return;
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (CGraphBus::GetEvent(Pipeline(), code, param1, param2))
        HandleGraphEvent(true, code, param1, param2);
}

void CGraphWrapper::HandleGraphEvent(bool direct, long code, LONG_PTR param1, LONG_PTR)
{
    if (code == EC_VIDEO_SIZE_CHANGED) {
        // Undoes PackSize: 0x04380780 gives width 0x0780, or 1920, and height 0x0438, or 1080.
        m_videoWidth = int(param1 & 0xFFFF);
        m_videoHeight = int((param1 >> 16) & 0xFFFF);
        // Laid out at once on the interface thread, else through a posted request.
        GstPtr<GstElement> renderer = FindVideoRenderer();
        if (renderer)
            m_videoWindow->VideoSizeChanged(renderer.Get(), direct);
    } else if (code == EC_FULLSCREEN_LOST) {
        m_videoWindow->FullScreenLost();
    }
}

int CGraphWrapper::GetEventHandle()
{
    const std::lock_guard lock(m_lock);
    if (!m_graph)
        ThrowComException(E_NOINTERFACE);
    m_bus.SetNotify(Pipeline(), false);
    return CGraphBus::PollDescriptor(Pipeline());
}

void CGraphWrapper::EnableNotifyWindow()
{
    const std::lock_guard lock(m_lock);
    if (!m_bus.HasNotifier())
        return;
    if (!m_graph)
        ThrowComException(E_NOINTERFACE);
    m_bus.SetNotify(Pipeline(), true);
}

// The sink's reaction (a loop seek) calls the graph again, and may take long: the lock is
// not held across it.
void CGraphWrapper::ProcessEvents(IGraphEventSink* sink)
{
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    for (;;) {
        {
            const std::lock_guard lock(m_lock);
            // Checked again for each event, as the sink ran without the lock and the graph may be
            // gone.
            if (!m_graph)
                ThrowComException(E_POINTER);
            if (!CGraphBus::GetEvent(Pipeline(), code, param1, param2))
                return;
            HandleGraphEvent(false, code, param1, param2);
        }
        if (sink)
            sink->OnGraphEvent(code, param1, param2);
    }
}
