#pragma once
// The pipeline's bus as the graph's event queue: its messages read as the engine's events,
// and the notifier that drains the queue on the thread that made it when a message comes.

#include "graph/graph_events.h"

#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <memory>

class QObject;

class CGraphBus {
public:
    // `drain` runs on the notifier's thread for each wake-up; it calls BeginDrain first.
    explicit CGraphBus(std::function<void()> drain);
    ~CGraphBus();
    CGraphBus(const CGraphBus&) = delete;
    CGraphBus& operator=(const CGraphBus&) = delete;

    // Made on the calling thread, which must run an event loop (the user-interface thread).
    void CreateNotifier();
    void DestroyNotifier();
    bool HasNotifier() const { return m_notifier != nullptr; }
    // Whether the pipeline's messages wake the notifier; off without a notifier.
    void SetNotify(GstPipeline* pipeline, bool on);
    bool IsNotifying() const { return m_notifyOn; }
    // Messages from here on wake the notifier again.
    void BeginDrain() { m_drainPosted = false; }

    // Takes messages off the queue up to the next one that is an event; false once none is.
    static bool GetEvent(GstPipeline* pipeline, long& code, LONG_PTR& param1, LONG_PTR& param2);
    // The descriptor that becomes readable while the queue holds a message.
    static int PollDescriptor(GstPipeline* pipeline);
    // A full screen ended from outside comes back as an event of the graph's own.
    static void PostFullScreenLost(GstPipeline* pipeline);

private:
    static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
    void Wake();

    std::function<void()> m_drain;
    std::unique_ptr<QObject> m_notifier;
    // The bus's sync handler reads these on whichever streaming thread posts.
    std::atomic<bool> m_notifyOn = false;
    std::atomic<bool> m_drainPosted = false;
};
