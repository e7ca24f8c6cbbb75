#include "graph/graph_wrapper.h"

#include "graph/graph_log.h"
#include "graph/media_failure.h"
#include "graph/video/video_window_control.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/video/video_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// The graph's notification message: posted to the notifier, which drains the queue on
// the thread that made it (the user-interface thread).
inline constexpr QEvent::Type kGraphNotifyEvent = QEvent::Type(QEvent::User + 400);

class CGraphNotifier : public QObject {
public:
    explicit CGraphNotifier(CGraphWrapper& graph) : m_graph(graph) { }

    bool event(QEvent* event) override
    {
        if (event->type() != kGraphNotifyEvent)
            return QObject::event(event);
        m_graph.DrainToWindow();
        return true;
    }

private:
    CGraphWrapper& m_graph;
};

namespace {

LONG_PTR PackSize(int width, int height) { return LONG_PTR((DWORD(height & 0xFFFF) << 16) | DWORD(width & 0xFFFF)); }

} // namespace

void CGraphWrapper::CreateNotifyWindow() { m_notifyWnd = new CGraphNotifier(*this); }

// The bus calls this on whichever thread posts; it only wakes the notifier, once per drain.
GstBusSyncReply CGraphWrapper::OnBusMessage(GstBus*, GstMessage*, gpointer self)
{
    auto* graph = static_cast<CGraphWrapper*>(self);
    if (graph->m_notifyOn && !graph->m_drainPosted.exchange(true))
        QCoreApplication::postEvent(graph->m_notifyWnd, new QEvent(kGraphNotifyEvent));
    return GST_BUS_PASS;
}

void CGraphWrapper::SetNotifyWindow(bool on)
{
    if (!m_graph)
        return;
    GstBus* bus = gst_pipeline_get_bus(Pipeline());
    m_notifyOn = on && m_notifyWnd;
    if (m_notifyOn) {
        gst_bus_set_sync_handler(bus, OnBusMessage, this, nullptr);
        // Messages that came while the window was off are drained with the next wake-up.
        if (gst_bus_have_pending(bus) && !m_drainPosted.exchange(true))
            QCoreApplication::postEvent(m_notifyWnd, new QEvent(kGraphNotifyEvent));
    } else {
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    }
    gst_object_unref(bus);
}

bool CGraphWrapper::GetEvent(long& code, LONG_PTR& param1, LONG_PTR& param2)
{
    GstBus* bus = gst_pipeline_get_bus(Pipeline());
    bool found = false;
    while (!found) {
        GstMessage* message = gst_bus_pop(bus);
        if (!message)
            break;
        param2 = 0;
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_EOS:
            code = EC_COMPLETE;
            param1 = S_OK;
            found = true;
            break;
        case GST_MESSAGE_ERROR: {
            const CComException failure = ErrorMessageFailure(message);
            qCWarning(lcGraph) << "graph error" << Qt::hex << failure.Error() << failure.Detail();
            code = EC_ERRORABORT;
            param1 = failure.Error();
            found = true;
            break;
        }
        case GST_MESSAGE_ELEMENT: {
            const GstStructure* size = gst_message_get_structure(message);
            int width = 0;
            int height = 0;
            if (gst_structure_has_name(size, kFullScreenLostMessage)) {
                code = EC_FULLSCREEN_LOST;
                param1 = 0;
                found = true;
            } else if (gst_structure_has_name(size, "video-size") && gst_structure_get_int(size, "width", &width)
                && gst_structure_get_int(size, "height", &height)) {
                code = EC_VIDEO_SIZE_CHANGED;
                param1 = PackSize(width, height);
                found = true;
            }
            break;
        }
        default:
            break;
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return found;
}

void CGraphWrapper::DrainToWindow()
{
    const std::lock_guard lock(m_lock);
    m_drainPosted = false;
    if (!m_graph || !m_notifyOn)
        return;
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    while (GetEvent(code, param1, param2))
        HandleGraphEvent(true, code, param1, param2);
}

void CGraphWrapper::HandleGraphEvent(bool direct, long code, LONG_PTR param1, LONG_PTR)
{
    if (code == EC_VIDEO_SIZE_CHANGED) {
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
    GstBus* bus = gst_pipeline_get_bus(Pipeline());
    GPollFD pollFd {};
    gst_bus_get_pollfd(bus, &pollFd);
    gst_object_unref(bus);
    SetNotifyWindow(false);
    return pollFd.fd;
}

void CGraphWrapper::EnableNotifyWindow()
{
    const std::lock_guard lock(m_lock);
    if (!m_notifyWnd)
        return;
    if (!m_graph)
        ThrowComException(E_NOINTERFACE);
    SetNotifyWindow(true);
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
            if (!m_graph)
                ThrowComException(E_POINTER);
            if (!GetEvent(code, param1, param2))
                return;
            HandleGraphEvent(false, code, param1, param2);
        }
        if (sink)
            sink->OnGraphEvent(code, param1, param2);
    }
}
