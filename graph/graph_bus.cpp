/*
 * Reads the pipeline's bus as a queue of engine events and wakes one thread to empty it. A posting
 * thread goes through OnBusMessage and Wake, which posts a Qt event; the notifier receives that
 * and runs the drain callback, which can then pull messages with GetEvent. The messages stay on
 * the bus meanwhile, and the Qt event carries no data. CreateNotifier must come before SetNotify
 * can turn waking on.
 */
#include "graph/graph_bus.h"

#include "graph/graph_log.h"
#include "graph/gst_ptr.h"
#include "graph/media_failure.h"
#include "platform/errors/exception.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

// The graph's notification message: posted to the notifier, which drains the queue on
// the thread that made it (the user-interface thread).
constexpr QEvent::Type kGraphNotifyEvent = QEvent::Type(QEvent::User + 400);

constexpr const char* kFullScreenLostMessage = "brantlow-full-screen-lost";

class CGraphNotifier : public QObject {
public:
    explicit CGraphNotifier(const std::function<void()>& drain) : m_drain(drain) { }

    bool event(QEvent* event) override
    {
        if (event->type() != kGraphNotifyEvent)
            return QObject::event(event);
        m_drain();
        return true;
    }

private:
    // Refers to the bus object's own m_drain, which is declared before m_notifier there and so
    // outlives this notifier.
    const std::function<void()>& m_drain;
};

// Width goes in the low 16 bits and height in the high 16: 1920 by 1080 gives 0x04380780.
LONG_PTR PackSize(int width, int height) { return LONG_PTR((DWORD(height & 0xFFFF) << 16) | DWORD(width & 0xFFFF)); }

GstPtr<GstBus> BusOf(GstPipeline* pipeline) { return GstPtr<GstBus>::Adopt(gst_pipeline_get_bus(pipeline)); }

} // namespace

CGraphBus::CGraphBus(std::function<void()> drain) : m_drain(std::move(drain)) { }

CGraphBus::~CGraphBus() = default;

void CGraphBus::CreateNotifier()
{
    if (!m_notifier)
        m_notifier = std::make_unique<CGraphNotifier>(m_drain);
}

void CGraphBus::DestroyNotifier()
{
    // Off before the notifier goes, since Wake would otherwise post to a null receiver.
    m_notifyOn = false;
    m_notifier.reset();
}

void CGraphBus::Wake()
{
    // The exchange returns the old value, so of three messages before a drain only the first posts
    // an event.
    if (!m_drainPosted.exchange(true))
        QCoreApplication::postEvent(m_notifier.get(), new QEvent(kGraphNotifyEvent));
}

// The bus calls this on whichever thread posts; it only wakes the notifier, once per drain.
GstBusSyncReply CGraphBus::OnBusMessage(GstBus*, GstMessage*, gpointer self)
{
    auto* bus = static_cast<CGraphBus*>(self);
    if (bus->m_notifyOn)
        bus->Wake();
    // Passing leaves the message queued for GetEvent; dropping it here would lose the event.
    return GST_BUS_PASS;
}

void CGraphBus::SetNotify(GstPipeline* pipeline, bool on)
{
    if (!pipeline)
        return;
    GstPtr<GstBus> bus = BusOf(pipeline);
    m_notifyOn = on && m_notifier;
    if (m_notifyOn) {
        gst_bus_set_sync_handler(bus.Get(), OnBusMessage, this, nullptr);
        // Messages that came while the notifier was off are drained with the next wake-up.
        if (gst_bus_have_pending(bus.Get()))
            Wake();
    } else {
        gst_bus_set_sync_handler(bus.Get(), nullptr, nullptr, nullptr);
    }
}

// Does not wait: gst_bus_pop returns null on an empty queue. Messages that match no case are
// popped and discarded, and the outputs count only when the result is true.
bool CGraphBus::GetEvent(GstPipeline* pipeline, long& code, LONG_PTR& param1, LONG_PTR& param2)
{
    GstPtr<GstBus> bus = BusOf(pipeline);
    bool found = false;
    while (!found) {
        GstMessage* message = gst_bus_pop(bus.Get());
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
        // Released whether or not it became an event; the values above were copied out first.
        gst_message_unref(message);
    }
    return found;
}

int CGraphBus::PollDescriptor(GstPipeline* pipeline)
{
    GPollFD pollFd {};
    gst_bus_get_pollfd(BusOf(pipeline).Get(), &pollFd);
    return pollFd.fd;
}

void CGraphBus::PostFullScreenLost(GstPipeline* pipeline)
{
    // The bus takes over the message and its structure. Posting runs the sync handler as well, so
    // this too wakes the notifier while notifying is on.
    gst_bus_post(BusOf(pipeline).Get(), gst_message_new_element(GST_OBJECT(pipeline), gst_structure_new_empty(kFullScreenLostMessage)));
}
