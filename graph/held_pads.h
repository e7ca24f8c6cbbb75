#pragma once
// Output pads unlinked while data flows. A streaming thread that pushes into a pad just
// unlinked would stop the whole graph with a not-linked error: the pad is held (its data
// waits in a blocking probe) until it is linked again and a flush has passed it, or it is
// let go otherwise. Flushes pass the block: the end of one that finds the pad linked again
// lets it go, whichever thread flushes.

#include "graph/gst_ptr.h"

#include <functional>
#include <map>
#include <mutex>

class CHeldPads {
public:
    CHeldPads() = default;
    ~CHeldPads();
    CHeldPads(const CHeldPads&) = delete;
    CHeldPads& operator=(const CHeldPads&) = delete;

    // Holds `out`, then unlinks it from `in`.
    void Unlink(GstPad* out, GstPad* in);
    // Lets the held pads that are linked again go: a flush has passed them.
    void ReleaseLinked();
    // The pads of a filter leaving the graph: nothing streams through them any more.
    void ReleaseOf(GstElement* filter);
    void ReleaseAll();

private:
    struct HeldPad {
        GstPtr<GstPad> pad;
        gulong probe = 0;
        gulong flushProbe = 0;
    };

    static GstPadProbeReturn OnFlushed(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void Release(const std::function<bool(GstPad*)>& which);

    // Taken by the graph's calls and by the thread that flushes a held pad.
    std::mutex m_lock;
    std::map<GstPad*, HeldPad> m_pads;
};
