#pragma once
// The controller of one video: owns its graph, knows which file is loaded and how it was
// built, keeps the begin/end marks that bound seeking and looping, plays continuously,
// knows one frame's duration, puts the deinterlace filter into the graph and takes it out
// again, and runs a monitoring worker that waits for the graph's events and for the end of
// the selection and tells its owner when the media ends.
//
// Two threads use it: the user-interface thread (every public operation) and the worker.
// They hand over the worker's command and wait time-out only through a command and an
// acknowledge event; the fields the worker reads (state, marks, flags) are atomics. The
// listener is called on the worker thread and must not touch widgets from there.

#include "graph/counted.h"
#include "graph/graph_events.h"
#include "graph/graph_wrapper.h"
#include "graph/timeline/timeline_wrappers.h"
#include "platform/rect.h"
#include "platform/sync/event.h"
#include "platform/win32_errors.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

class CVideoPlayer;
class QWidget;

class IPlayerListener {
public:
    virtual void OnEndOfMedia(CVideoPlayer* player) = 0;
    virtual ~IPlayerListener() = default;
};

// The worker's answer to a command did not come in time.
inline constexpr HRESULT kHandshakeTimeout = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

class CVideoPlayer final : public IGraphEventSink {
public:
    enum State { NoMedia = 0, Stopped = 1, Paused = 2, Running = 3 };

    CVideoPlayer();
    ~CVideoPlayer();
    CVideoPlayer(const CVideoPlayer&) = delete;
    CVideoPlayer& operator=(const CVideoPlayer&) = delete;

    // The worker lives from StartMonitor to StopMonitor.
    void StartMonitor(IPlayerListener* listener);
    void StopMonitor();

    // Media. Open throws what loading throws; the player is closed then.
    void Open(const QString& path);
    void Close();
    QString GetFileName() const;
    int GetState() const { return m_state; }

    // Transport.
    void Run();
    void Pause();
    void Stop();
    void StopAndRewind();

    // Position, in 100-ns units from the first frame.
    REFERENCE_TIME GetDuration();
    REFERENCE_TIME GetPosition();
    void SetPosition(REFERENCE_TIME t);
    // Clamped to the media and, with useMarks, to a valid selection; the position set.
    REFERENCE_TIME SeekTo(REFERENCE_TIME t, bool useMarks);
    // Shows the next frame (direction > 0) or the one before, by the frames' own time
    // stamps, through SeekTo; pauses first. The last frame stays on a step forward, the
    // first on a step back. Returns the start of the frame then shown, the position from
    // then on (within the selection where useMarks keeps to it).
    REFERENCE_TIME StepFrame(int direction, bool useMarks);
    bool IsAtEnd();

    // Selection: valid when begin >= 0 and end >= begin.
    bool SetSelection(REFERENCE_TIME begin, REFERENCE_TIME end);
    void ClearSelection();
    bool SetBeginMark(REFERENCE_TIME t);
    bool SetEndMark(REFERENCE_TIME t);
    bool GetSelection(REFERENCE_TIME& begin, REFERENCE_TIME& end) const;
    bool IsInSelection();

    void SetContinuous(bool on) { m_continuous = on; }
    bool IsContinuous() const { return m_continuous; }
    void SetRate(double rate);
    double GetRate();
    REFERENCE_TIME GetFrameTime();
    void ResetFrameTime() { m_frameTime = -1; }
    bool SetVolume(int percent);

    // Video window.
    bool IsFullScreen();
    bool SetFullScreen(bool on);
    void SetVideoScale(int mode);
    void SetVideoWindow(QWidget* window);
    void SetMessageDrain(QWidget* drain);
    bool GetVideoRect(RECT& rect);

    // Deinterlacing.
    bool SetDeinterlace(bool on);
    bool IsDeinterlace() const { return m_deinterlace; }
    bool CanDeinterlace();
    void SetDeinterlaceSettings(int method, int interpolation, int sharpen);

    // The graph, for the few callers that need it directly (tests, the view's frame).
    CGraphWrapper& Graph() const { return *m_graph.Get(); }

    void OnGraphEvent(long code, LONG_PTR param1, LONG_PTR param2) override;

private:
    enum Command { DetachEvents = 1, AttachEvents = 2, NewTimeout = 3 };
    using PollClock = std::chrono::steady_clock;

    bool IsTimelineLoaded() const { return m_renderEngine.IsValid(); }
    bool IsSelectionValid() const { return m_beginMark >= 0 && m_endMark >= m_beginMark; }
    void LoadTimeline(const QString& path);
    void ApplyStopPosition(REFERENCE_TIME t);
    void SendCommand(Command command);
    void WorkerLoop();
    // The worker's wait: until the next poll of the end mark is due, when polling.
    int WaitUntilPoll(PollClock::time_point nextPoll) const;
    void PollEndMark(PollClock::time_point& nextPoll);
    void OnEndReached();

    // Deinterlacing (video_player_deinterlace.cpp).
    struct FilterPlace {
        GstPtr<GstElement> renderer;
        GstPtr<GstElement> upstream;
    };
    GstPtr<GstElement> FindDeinterlaceFilter() const;
    // In front of the video renderer; false when the graph has none or nothing feeds it.
    bool FindFilterPlace(FilterPlace& place) const;
    GstPtr<GstElement> InsertDeinterlaceFilter(const FilterPlace& place);
    void RemoveDeinterlaceFilter(GstElement* filter);
    void RestoreGraphState(int graphState);
    // Gives the filter the settings (false when it takes none); Push also redisplays the
    // frame while paused.
    bool ConfigureDeinterlaceFilter(GstElement* filter);
    void PushDeinterlaceSettings(GstElement* filter);

    IPlayerListener* m_listener = nullptr;
    CCountedRef<CGraphWrapper> m_graph;
    CTimelineWrapper m_timeline;
    CRenderEngineWrapper m_renderEngine;
    QString m_fileName;
    std::atomic<REFERENCE_TIME> m_frameTime = -1;
    std::atomic<bool> m_continuous = false;
    std::atomic<REFERENCE_TIME> m_beginMark = -1;
    std::atomic<REFERENCE_TIME> m_endMark = -1;
    // -1 not tried yet; 1 the graph takes stop positions; 0 it refused, the worker polls.
    int m_stopMode = -1;
    QWidget* m_videoWindow = nullptr;
    std::atomic<int> m_state = NoMedia;

    CEvent m_quitEvent;
    CEvent m_stoppedEvent;
    CEvent m_commandEvent;
    CEvent m_ackEvent;
    std::atomic<int> m_timeout = kInfinite;
    std::atomic<int> m_command = 0;
    std::thread m_worker;

    bool m_deinterlace = false;
    int m_method = 0;
    int m_interpolation = 0;
    int m_sharpen = 0;
};
