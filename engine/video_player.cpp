/*
 * Drives one filter graph from the user-interface thread while a worker thread waits for graph
 * events and, where needed, polls for the end mark. Open closes the old media, builds the graph
 * from a saved graph, a timeline or a plain media file, hands its event handle to the worker and
 * leaves it paused. Both ways of noticing the end, the completion event and the poll, meet in one
 * place that either loops or tells the listener. Opening and closing need a running worker,
 * because each waits for its acknowledgement.
 */
#include "engine/video_player.h"

#include "engine/engine_log.h"
#include "graph/saved_graph/saved_graph_loader.h"
#include "graph/timeline/xtl_sources.h"
#include "platform/errors/exception.h"
#include "settings/setting_keys.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kHandshakeMs = 3000;
constexpr REFERENCE_TIME kDefaultFrameTime = 400000; // 25 frames a second
constexpr int kShortestPollMs = 20;

// The value is widened before the shift, so a large setting does not overflow a LONG: 64 gives
// 67,108,864 bytes. Zero and negative settings give 0.
std::size_t FrameCacheBytes()
{
    const LONG megabytes = SettingKeys::FrameCacheMB.Get().AsLong();
    return megabytes > 0 ? std::size_t(megabytes) << 20 : 0;
}

} // namespace

CVideoPlayer::CVideoPlayer() : m_graph(new CGraphWrapper) { }

CVideoPlayer::~CVideoPlayer()
{
    // A std::thread destroyed while still joinable ends the program, and the worker uses the
    // members that are about to go.
    StopMonitor();
}

void CVideoPlayer::StartMonitor(IPlayerListener* listener)
{
    // With a worker already running the call changes nothing; the new listener is not taken
    // either.
    if (m_worker.joinable())
        return;
    m_listener = listener;
    // A request to quit repeated to the last worker may still be pending.
    m_quitEvent.ResetEvent();
    // Both resets and the listener come before the thread starts: a later reset could wipe out a
    // signal meant for or sent by the new worker.
    m_stoppedEvent.ResetEvent();
    m_worker = std::thread([this] { WorkerLoop(); });
}

void CVideoPlayer::StopMonitor()
{
    if (!m_worker.joinable())
        return;
    // The worker uses this player until it returns, so it is never let go: its waits are
    // bounded, and a worker busy in a long graph call is asked again until it has stopped.
    m_quitEvent.SetEvent();
    while (!m_stoppedEvent.Lock(kHandshakeMs)) {
        qCWarning(lcEngine) << "the worker is still busy; asked again to stop";
        m_quitEvent.SetEvent();
    }
    m_worker.join();
}

// Hands one command to the worker and blocks until it is acknowledged, or throws after
// kHandshakeMs. It must not run on the worker thread, which could not answer while waiting for
// itself, and it times out when no worker is running.
void CVideoPlayer::SendCommand(Command command)
{
    m_command = command;
    // Clears an answer left over from a command that had timed out. This has to precede the
    // command event, or the reset could erase the worker's fresh answer.
    m_ackEvent.ResetEvent();
    m_commandEvent.SetEvent();
    if (!m_ackEvent.Lock(kHandshakeMs)) {
        qCWarning(lcEngine) << "the worker did not answer command" << int(command);
        ThrowComException(kHandshakeTimeout);
    }
}

void CVideoPlayer::WorkerLoop()
{
    // The index of a handle is the value the wait returns for it. The third slot holds the graph's
    // event handle and is waited on only while count is 3.
    int handles[3] = { m_quitEvent.Handle(), m_commandEvent.Handle(), -1 };
    std::size_t count = 2;
    // Events wake the worker as often as they come: they must not put the poll off.
    PollClock::time_point nextPoll = PollClock::now();
    for (;;) {
        const int woken = WaitForMultipleObjects(std::span(handles, count), WaitUntilPoll(nextPoll));
        try {
            if (woken == 0) {
                if (m_quitEvent.TryConsume())
                    break;
            } else if (woken == 1) {
                if (!m_commandEvent.TryConsume())
                    continue;
                // The acknowledgement goes out whatever the command meets.
                struct Acknowledge {
                    CEvent& event;
                    ~Acknowledge() { event.SetEvent(); }
                } acknowledge { m_ackEvent };
                // NewTimeout has no branch: waking up is enough, since the next turn of the loop
                // computes its wait from m_timeout again.
                if (m_command == DetachEvents) {
                    count = 2;
                    handles[2] = -1;
                    m_graph->EnableNotifyWindow();
                } else if (m_command == AttachEvents) {
                    // The count is raised only once the handle is there, so a failure here leaves
                    // the worker waiting on its own two events.
                    handles[2] = m_graph->GetEventHandle();
                    count = 3;
                }
            } else if (woken == 2) {
                m_graph->ProcessEvents(this);
            }
            // Reached after a time-out as well as after an event, so steady event traffic cannot
            // starve the poll.
            PollEndMark(nextPoll);
        } catch (const std::exception& e) {
            // The worker goes on; the next iteration may succeed.
            qCWarning(lcEngine) << "the worker met a failure:" << e.what();
        }
    }
    // The worker quit while still attached, so event delivery is switched back as a detach would
    // have done.
    if (count == 3) {
        try {
            m_graph->EnableNotifyWindow();
        } catch (const std::exception&) {
        }
    }
    m_stoppedEvent.SetEvent();
}

int CVideoPlayer::WaitUntilPoll(PollClock::time_point nextPoll) const
{
    if (m_timeout == kInfinite)
        return kInfinite;
    // Rounding up keeps the worker from waking just before the poll is due and spinning on waits
    // of 0 ms: 12.3 ms left becomes 13. An overdue poll gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextPoll - PollClock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Once per poll interval, while a graph without stop positions runs up to an end mark.
void CVideoPlayer::PollEndMark(PollClock::time_point& nextPoll)
{
    const int interval = m_timeout;
    const PollClock::time_point now = PollClock::now();
    if (interval == kInfinite || now < nextPoll)
        return;
    // Counted from now, not from the missed due time, so a late worker does not catch up: with a
    // 40 ms interval, a poll due at 100 but made at 250 is followed by one at 290.
    nextPoll = now + std::chrono::milliseconds(interval);
    if (m_state == Running && m_endMark >= 0 && m_graph->GetCurrentPosition() >= m_endMark)
        OnEndReached();
}

void CVideoPlayer::OnGraphEvent(long code, LONG_PTR, LONG_PTR)
{
    if (code == EC_COMPLETE)
        OnEndReached();
}

void CVideoPlayer::OnEndReached()
{
    qCDebug(lcEngine) << "end reached" << (m_continuous ? "; looping" : "");
    if (!m_continuous) {
        if (m_listener)
            m_listener->OnEndOfMedia(this);
        return;
    }
    // Runs on the worker thread. With a valid selection the seek to 0 is raised to the begin mark,
    // so the loop covers the selection only.
    SeekTo(0, true);
}

void CVideoPlayer::Open(const QString& path)
{
    Close();
    qCDebug(lcEngine) << "open" << path;
    m_graph->SetFrameCacheBound(FrameCacheBytes());
    const QString name = QFileInfo(path).fileName();
    // A dot in first place starts a hidden file's name, not an extension: ".grf" goes to
    // RenderFile, "a.b.GRF" is loaded as a saved graph.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    if (extension.compare(u"grf", Qt::CaseInsensitive) == 0)
        LoadSavedGraph(*m_graph.Get(), path);
    else if (extension.compare(u"xtl", Qt::CaseInsensitive) == 0)
        LoadTimeline(path);
    else
        m_graph->RenderFile(path);
    m_fileName = path;

    // The setting outlives the file it was made for and is applied again to the graph just built.
    if (m_deinterlace)
        SetDeinterlace(true);
    SendCommand(AttachEvents);
    m_graph->UpdateVideoWindow(false);
    m_graph->Pause();
    // The state leaves NoMedia last. If an earlier step throws, GetFileName still returns an empty
    // string, even with m_fileName already set.
    m_state = Paused;
}

// The timeline object is reused with its groups cleared, while the render engine is new for each
// load. Source names are checked, and replaced where needed, before the engine connects anything.
// From Create on the player counts as having a timeline loaded, so the next Close drops the engine
// even if a later step fails.
void CVideoPlayer::LoadTimeline(const QString& path)
{
    if (!m_timeline.IsValid())
        m_timeline.Create();
    else
        m_timeline.ClearAllGroups();
    m_timeline.ReadXmlFile(path);
    m_timeline.ValidateSourceNamesAndWait(SFN_VALIDATEF_CHECK | SFN_VALIDATEF_REPLACE);
    m_renderEngine.Create();
    m_renderEngine.SetTimelineObject(m_timeline);
    m_renderEngine.SetFilterGraph(m_graph.Get());
    m_renderEngine.SetDynamicReconnectLevel(0);
    m_renderEngine.ConnectFrontEnd();
    m_renderEngine.RenderOutputPins();
}

void CVideoPlayer::Close()
{
    m_timeout = kInfinite;
    // The worker has to let go of the graph's event handle before the graph is reset. If it does
    // not answer, this throws and the graph is left alone.
    SendCommand(DetachEvents);
    if (IsTimelineLoaded())
        m_renderEngine = CRenderEngineWrapper();
    m_graph->ResetGraph(false);
    m_frameTime = -1;
    m_beginMark = -1;
    m_endMark = -1;
    // Whether stop positions are accepted depends on the graph, so the next one is asked afresh.
    m_stopMode = -1;
    m_state = NoMedia;
    m_fileName.clear();
}

QString CVideoPlayer::GetFileName() const
{
    return m_state != NoMedia ? m_fileName : QString();
}

void CVideoPlayer::Run()
{
    qCDebug(lcEngine) << "run";
    m_graph->Run();
    // Set after the graph call, as in Pause and Stop, so a call that throws leaves the old state.
    m_state = Running;
}

void CVideoPlayer::Pause()
{
    qCDebug(lcEngine) << "pause";
    m_graph->Pause();
    m_state = Paused;
}

void CVideoPlayer::Stop()
{
    qCDebug(lcEngine) << "stop";
    m_graph->Stop();
    m_state = Stopped;
}

void CVideoPlayer::StopAndRewind()
{
    Stop();
    if (m_graph->CanSeek()) {
        // Rewinds to the begin mark rather than to 0 when a selection is valid.
        SeekTo(0, true);
        m_graph->StopWhenReady();
    }
}

// Returns -1 both without media and when the graph cannot tell; callers take a negative value as
// unknown.
REFERENCE_TIME CVideoPlayer::GetDuration()
{
    if (m_state == NoMedia)
        return -1;
    try {
        return m_graph->GetDuration();
    } catch (const CException&) {
        return -1;
    }
}

REFERENCE_TIME CVideoPlayer::GetPosition()
{
    return m_graph->GetCurrentPosition();
}

void CVideoPlayer::SetPosition(REFERENCE_TIME t)
{
    m_graph->SetCurrentPosition(t);
}

// Limits t to the media first and to the selection second, so the marks win. In media of length
// 100 with a selection of 20 to 60, 150 becomes 100 and then 60, and 10 becomes 20. An unknown
// duration sets no upper limit.
REFERENCE_TIME CVideoPlayer::SeekTo(REFERENCE_TIME t, bool useMarks)
{
    if (t > 0) {
        const REFERENCE_TIME duration = GetDuration();
        if (duration > 0 && t >= duration)
            t = duration;
    }
    if (t <= 0)
        t = 0;
    if (useMarks && IsSelectionValid()) {
        const REFERENCE_TIME begin = m_beginMark;
        if (t < begin) {
            SetPosition(begin);
            return begin;
        }
        t = std::min<REFERENCE_TIME>(t, m_endMark);
    }
    SetPosition(t);
    return t;
}

// Forward goes to the next frame's start, which a one-frame step of the renderer shows; back
// to the last instant before the shown frame's start, which an accurate seek shows. Where a
// duration says less than the picture lasts, the last frame starts past it and the seek to
// the duration shows that frame: back then goes to the instant before the duration.
REFERENCE_TIME CVideoPlayer::StepFrame(int direction, bool useMarks)
{
    if (m_state != Paused)
        Pause();
    // The shown frame can be asked for only once the pause has taken effect.
    m_graph->WaitForState();
    REFERENCE_TIME start = 0;
    REFERENCE_TIME next = 0;
    // Without frame times the step is estimated from the position: at 25 frames a second,
    // 1,000,000 goes to 1,400,000 or 600,000.
    if (!m_graph->GetShownFrame(start, next))
        return SeekTo(GetPosition() + (direction > 0 ? GetFrameTime() : -GetFrameTime()), useMarks);
    const REFERENCE_TIME duration = GetDuration();
    if (duration > 0)
        start = std::min(start, duration);
    // For a frame lasting from 400,000 to 800,000, forward seeks to 800,000 and back to 399,999,
    // inside the frame before. At the first frame, back gives -1, which SeekTo raises to 0.
    SeekTo(direction > 0 ? next : start - 1, useMarks);
    return m_graph->SettleOnShownFrame(useMarks && IsSelectionValid() ? REFERENCE_TIME(m_beginMark) : 0);
}

bool CVideoPlayer::IsAtEnd()
{
    const REFERENCE_TIME end = m_endMark >= 0 ? REFERENCE_TIME(m_endMark) : GetDuration();
    if (end < 0)
        return false;
    // Half a frame of tolerance: with the end at 10,000,000 and frames of 400,000, positions from
    // 9,800,000 on count as the end.
    return GetPosition() >= end - GetFrameTime() / 2;
}

bool CVideoPlayer::SetSelection(REFERENCE_TIME begin, REFERENCE_TIME end)
{
    // A rejected selection also removes the one in force. Equal marks are allowed.
    if (begin > end || begin < 0 || end < 0 || m_state == NoMedia) {
        ClearSelection();
        return false;
    }
    // A selection of the whole media is no selection.
    if (begin == 0 && end >= GetDuration() - GetFrameTime()) {
        ClearSelection();
        return false;
    }
    qCDebug(lcEngine) << "selection" << begin << end;
    // Both marks are stored before ApplyStopPosition, which reads the end mark to decide whether
    // the worker must poll.
    m_beginMark = begin;
    m_endMark = end;
    // Continuous play comes back to the begin: its frame is shown from the cache at once.
    m_graph->KeepCachedFrame(begin);
    ApplyStopPosition(end);
    return true;
}

void CVideoPlayer::ClearSelection()
{
    m_beginMark = -1;
    m_endMark = -1;
    m_graph->KeepCachedFrame(-1);
    const REFERENCE_TIME duration = GetDuration();
    // Moves the stop position back to the end of the media; with the end mark gone this also turns
    // polling off.
    if (duration >= 0)
        ApplyStopPosition(duration);
}

bool CVideoPlayer::SetBeginMark(REFERENCE_TIME t)
{
    // An end mark that is unset or lies before t gives way to the duration: with 20 to 60
    // selected, a begin of 70 selects from 70 to the end. A negative t is passed on and clears the
    // selection.
    const REFERENCE_TIME end = t >= 0 && (m_endMark < 0 || m_endMark < t) ? GetDuration() : REFERENCE_TIME(m_endMark);
    return SetSelection(t, end);
}

bool CVideoPlayer::SetEndMark(REFERENCE_TIME t)
{
    // Mirrors SetBeginMark: a begin mark beyond t falls back to 0.
    const REFERENCE_TIME begin = m_beginMark >= 0 && m_beginMark <= t ? REFERENCE_TIME(m_beginMark) : 0;
    return SetSelection(begin, t);
}

bool CVideoPlayer::GetSelection(REFERENCE_TIME& begin, REFERENCE_TIME& end) const
{
    // Both values are written even when the result is false; an unset mark reads -1.
    begin = m_beginMark;
    end = m_endMark;
    return begin >= 0 && end >= begin;
}

bool CVideoPlayer::IsInSelection()
{
    if (!IsSelectionValid() || m_state == NoMedia)
        return false;
    const REFERENCE_TIME position = GetPosition();
    return m_beginMark <= position && position <= m_endMark;
}

void CVideoPlayer::ApplyStopPosition(REFERENCE_TIME t)
{
    // The first refusal is remembered until Close, so the graph is not asked again for each new
    // selection.
    if (m_stopMode != 0) {
        try {
            m_graph->SetStopPosition(t);
            m_stopMode = 1;
        } catch (const CException&) {
            qCDebug(lcEngine) << "the graph takes no stop position: the worker polls for the end mark";
            m_stopMode = 0;
        }
    }
    int timeout = kInfinite;
    // Polls about once a frame but not faster than kShortestPollMs: 400,000 units give 40 ms,
    // while 166,666 give 16, raised to 20.
    if (m_stopMode == 0 && m_endMark >= 0 && t < GetDuration() - GetFrameTime())
        timeout = std::max(int(GetFrameTime() / 10000), kShortestPollMs);
    if (timeout != m_timeout) {
        m_timeout = timeout;
        // A worker in an endless wait would not notice the new value, so it has to be woken.
        SendCommand(NewTimeout);
    }
}

void CVideoPlayer::SetRate(double rate)
{
    if (m_graph->GetRate() != rate)
        m_graph->SetRate(rate);
}

double CVideoPlayer::GetRate()
{
    return m_state != NoMedia ? m_graph->GetRate() : 1.0;
}

REFERENCE_TIME CVideoPlayer::GetFrameTime()
{
    // A negative value means not determined yet; Close and ResetFrameTime bring that back.
    if (m_frameTime >= 0)
        return m_frameTime;
    REFERENCE_TIME frameTime = 0;
    if (IsTimelineLoaded()) {
        const double seconds = 1.0 / m_timeline.GetGroup(0).GetOutputFPS();
        frameTime = REFERENCE_TIME(seconds * 10000000.0);
        // Where the truncation lost precision, a quarter frame is added.
        if (double(frameTime) * 1e-7 != seconds)
            frameTime += frameTime / 4;
    } else {
        frameTime = m_graph->GetAverageFrameTime();
    }
    if (frameTime == 0)
        frameTime = kDefaultFrameTime;
    m_frameTime = frameTime;
    return frameTime;
}

bool CVideoPlayer::SetVolume(int percent)
{
    return m_graph->SetVolume(percent);
}

bool CVideoPlayer::IsFullScreen()
{
    return m_state != NoMedia && m_graph->IsFullScreen();
}

bool CVideoPlayer::SetFullScreen(bool on)
{
    return m_graph->SetFullScreen(on);
}

void CVideoPlayer::SetVideoScale(int mode)
{
    // Other modes are ignored without an error.
    if (mode >= 0 && mode <= 2)
        m_graph->SetScaleMode(mode);
}

void CVideoPlayer::SetVideoWindow(QWidget* window)
{
    m_graph->SetOwnerWindow(window);
    m_videoWindow = window;
}

void CVideoPlayer::SetMessageDrain(QWidget* drain)
{
    m_graph->SetMessageDrain(drain);
}

bool CVideoPlayer::GetVideoRect(RECT& rect)
{
    return m_graph->GetVideoWindowRect(&rect);
}
