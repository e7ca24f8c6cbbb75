/*
 * Owns one GStreamer pipeline and drives it under a recursive lock, which lets public methods call
 * each other. CreateGraph makes the pipeline and connects the bus; Run, Pause and Stop then pass
 * through ChangeState, which readies the seeker before it asks the pipeline. Stopped and paused
 * are both GST_STATE_PAUSED here, and m_stopped tells them apart. A change may complete after the
 * call returns, so WaitForState is there for callers that need it finished. ReleaseGraph takes
 * down the pipeline, and CloseGraph also ends the notifier and clears the owner window and picture
 * size.
 */
#include "graph/graph_wrapper.h"

#include "graph/graph_log.h"
#include "graph/rate_clock.h"
#include "graph/video/video_window_control.h"
#include "platform/video/video_window.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/video/video_renderer.h"

#include <QObject>

namespace {

// A state change that has not completed after this long has hung (a demuxer that never
// prerolls); waiting longer would freeze the caller.
constexpr GstClockTime kStateTimeout = 30 * GST_SECOND;

} // namespace

CGraphWrapper::CGraphWrapper()
    : m_videoWindow(std::make_unique<CVideoWindowControl>([this] { PostFullScreenLost(); }))
    , m_bus([this] { DrainToWindow(); })
{
}

CGraphWrapper::~CGraphWrapper()
{
    CloseGraph();
}

void CGraphWrapper::RequireGraph() const
{
    if (!m_graph)
        ThrowComException(E_NOINTERFACE);
}

// The timing is measured once and then kept, so a new pipeline must drop it or it would answer
// with the previous file's numbers.
void CGraphWrapper::ForgetMedia()
{
    m_stopped = true;
    m_seeker.Forget();
    m_timing.reset();
}

// With a pipeline already there, the call keeps it and only sets up the notifier again.
void CGraphWrapper::CreateGraph()
{
    const std::lock_guard lock(m_lock);
    if (!m_graph) {
        RegisterVideoRenderer();
        m_graph = GstPtr<GstPipeline>::Adopt(GST_PIPELINE(gst_pipeline_new("graph")));
        if (!m_graph)
            ThrowComException(E_OUTOFMEMORY);
        ForgetMedia();
    }
    m_bus.CreateNotifier();
    m_bus.SetNotify(Pipeline(), true);
}

// Stops the pipeline and drops it with the clocks it used; the rate clock goes last, once
// nothing can use it any more.
void CGraphWrapper::ReleaseGraph()
{
    ReleaseVideoWindow();
    m_heldPads.ReleaseAll();
    m_bus.SetNotify(Pipeline(), false);
    // SetRate mutes only while this is 0; a value left over would make the next graph skip the
    // muting and later get this graph's volume.
    m_savedVolume = 0;
    m_systemClock.Reset();
    if (m_graph) {
        // GStreamer requires an element to be in the NULL state before its last reference goes.
        gst_element_set_state(GST_ELEMENT(Pipeline()), GST_STATE_NULL);
        m_graph.Reset();
    }
    m_rateClock.reset();
}

void CGraphWrapper::CloseGraph()
{
    const std::lock_guard lock(m_lock);
    if (!m_graph)
        return;
    ReleaseGraph();
    m_bus.DestroyNotifier();
    m_videoWindow->SetOwnerWindow(nullptr);
    m_videoWidth = 0;
    m_videoHeight = 0;
}

// Returns false only when an existing graph is empty and `force` is not set; otherwise the caller
// ends up with a new pipeline.
bool CGraphWrapper::ResetGraph(bool force)
{
    const std::lock_guard lock(m_lock);
    if (m_graph) {
        if (!force && IsGraphEmpty())
            return false;
        ReleaseGraph();
    }
    CreateGraph();
    return true;
}

bool CGraphWrapper::HasGraph() const
{
    const std::lock_guard lock(m_lock);
    return bool(m_graph);
}

bool CGraphWrapper::IsGraphEmpty() const
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    return GST_BIN_NUMCHILDREN(GST_BIN(Pipeline())) == 0;
}

// The caller gets a reference of its own, or null without a graph instead of an exception.
GstPtr<GstBin> CGraphWrapper::GetGraphBuilder() const
{
    const std::lock_guard lock(m_lock);
    return m_graph ? GstPtr<GstBin>::Share(GST_BIN(Pipeline())) : GstPtr<GstBin>();
}

int CGraphWrapper::GetState()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    GstState current = GST_STATE_VOID_PENDING;
    // The timeout of 0 makes this a poll: a change under way is reported at once as
    // kStateChanging.
    switch (gst_element_get_state(GST_ELEMENT(Pipeline()), &current, nullptr, 0)) {
    case GST_STATE_CHANGE_FAILURE:
        ThrowComException(VFW_E_WRONG_STATE);
    case GST_STATE_CHANGE_SUCCESS:
        break;
    default:
        // Still changing, or live data that cannot be cued.
        return kStateChanging;
    }
    if (current == GST_STATE_PLAYING)
        return kStateRunning;
    if (current == GST_STATE_PAUSED && !m_stopped)
        return kStatePaused;
    // Also reached for NULL and READY, so a pipeline just created counts as stopped.
    return kStateStopped;
}

void CGraphWrapper::WaitForState()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    switch (gst_element_get_state(GST_ELEMENT(Pipeline()), nullptr, nullptr, kStateTimeout)) {
    case GST_STATE_CHANGE_FAILURE:
        ThrowComException(VFW_E_WRONG_STATE);
    case GST_STATE_CHANGE_ASYNC:
        ThrowComException(VFW_E_TIMEOUT);
    // Includes NO_PREROLL, the answer of live sources, which have no first frame to wait for while
    // paused.
    default:
        break;
    }
}

void CGraphWrapper::ChangeState(GstState state, bool stopped)
{
    RequireGraph();
    m_seeker.Reflush();
    qCDebug(lcGraph) << "state" << gst_element_state_get_name(state) << (stopped ? "(stopped)" : "");
    m_stopped = stopped;
    if (state == GST_STATE_PLAYING)
        m_seeker.StartRunning();
    // An ASYNC result is accepted too; the state is then reached after this returns.
    if (gst_element_set_state(GST_ELEMENT(Pipeline()), state) == GST_STATE_CHANGE_FAILURE) {
        qCWarning(lcGraph) << "the graph refused the state" << gst_element_state_get_name(state);
        ThrowComException(VFW_E_WRONG_STATE);
    }
}

void CGraphWrapper::Run()
{
    const std::lock_guard lock(m_lock);
    ChangeState(GST_STATE_PLAYING, false);
}

void CGraphWrapper::Pause()
{
    const std::lock_guard lock(m_lock);
    ChangeState(GST_STATE_PAUSED, false);
}

void CGraphWrapper::Stop()
{
    const std::lock_guard lock(m_lock);
    ChangeState(GST_STATE_PAUSED, true);
}

// A paused pipeline prerolls the frame at the position, then reports itself stopped.
void CGraphWrapper::StopWhenReady()
{
    const std::lock_guard lock(m_lock);
    ChangeState(GST_STATE_PAUSED, true);
}

void CGraphWrapper::SetState(int state)
{
    const std::lock_guard lock(m_lock);
    // A graph still changing reports 0, so asking for paused (2) issues Pause again even if it is
    // already heading there.
    if (GetState() == state)
        return;
    if (state == kStateRunning)
        Run();
    else if (state == kStatePaused)
        Pause();
    else
        Stop();
}

std::unique_lock<std::recursive_mutex> CGraphWrapper::Hold() const
{
    return std::unique_lock(m_lock);
}
