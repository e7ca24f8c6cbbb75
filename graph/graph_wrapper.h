#pragma once
// The player's only layer over the media runtime: one GStreamer pipeline as the filter graph.
// Elements are its filters, pads its pins, the bus its event queue. Split over files by
// concern: graph_wrapper.cpp (life cycle, transport), graph_building.cpp (rendering a file,
// filters and pins), graph_events.cpp (events), graph_seeking.cpp (positions, rate, volume),
// graph_frames.cpp (the frame shown), graph_frame_cache.cpp (the renderer's cache of frames),
// graph_frame_time.cpp (the frame time and the frames' span from the file's stamps, the
// shown frame as a picture). Parts with fields of their own are members: CFrameSeeker (the
// positions and how they are reached), CHeldPads (pads unlinked while data flows), CGraphBus
// (the bus as the event queue and its notifier).
//
// Safe to call from any thread: one recursive lock per graph serialises every public call,
// so that a sequence inside one call (pause, seek, run again) is never cut by another
// thread's call. Streaming threads never take it (the bus's sync handler, pad probes and
// the adding of decoded streams keep to atomics and locks of their own), which is why a
// call may hold it while it waits for them.

#include "graph/counted.h"
#include "graph/frame_seeker.h"
#include "graph/graph_bus.h"
#include "graph/graph_events.h"
#include "graph/gst_ptr.h"
#include "graph/held_pads.h"
#include "graph/video_stamps.h"
#include "platform/com/hresult.h"
#include "platform/rect.h"
#include "platform/video/frame_grid.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>

class CRateClock;
class CVideoWindowControl;
class QWidget;
class QObject;
class QImage;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };

// Graph states as GetState reports them.
inline constexpr int kStateChanging = 0;
inline constexpr int kStateStopped = 1;
inline constexpr int kStatePaused = 2;
inline constexpr int kStateRunning = 3;

class CGraphWrapper : public CCounted {
public:
    CGraphWrapper();
    ~CGraphWrapper() override;
    CGraphWrapper(const CGraphWrapper&) = delete;
    CGraphWrapper& operator=(const CGraphWrapper&) = delete;

    // Life cycle and transport.
    void CreateGraph();
    void CloseGraph();
    bool ResetGraph(bool force);
    bool HasGraph() const;
    bool IsGraphEmpty() const;
    GstPtr<GstBin> GetGraphBuilder() const;
    int GetState();
    void WaitForState();
    void Run();
    void Pause();
    void Stop();
    void StopWhenReady();
    void SetState(int state);
    // Holds every other thread's calls off while the caller makes several that belong
    // together (a filter taken out and put in again); the caller's own calls go on.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Hold() const;

    // Building.
    void RenderFile(const QString& path);
    // Renders every output of `source` (the pads it has and those it adds later) into the
    // graph's renderers, adding it to the graph first where needed, and waits for the first
    // frame as RenderFile does. For sources that are not files: timelines, saved graphs.
    void RenderSource(GstElement* source);
    void AddFilter(GstElement* filter, const char* name);
    void RemoveFilter(GstElement* filter);
    void DisconnectFilter(GstElement* filter);
    void DisconnectPins(GstElement* filter, PIN_DIRECTION dir);
    GstPtr<GstElement> FindFilterByInterface(GType type) const;
    GstPtr<GstElement> FindVideoRenderer() const;
    GstPtr<GstPad> FindPin(GstElement* filter, PIN_DIRECTION dir) const;
    GstPtr<GstElement> FindConnectedFilter(GstElement* filter, PIN_DIRECTION dir) const;
    // As FindConnectedFilter, but past a converter the graph put in itself: the filter that
    // is free again once the connection goes (RemoveFilter and DisconnectFilter take such
    // converters out with the connection).
    GstPtr<GstElement> FindConnectedFilterPastConverter(GstElement* filter, PIN_DIRECTION dir) const;
    // Whether `filter` is a converter the graph put in itself to make a connection.
    static bool IsAddedConverter(GstElement* filter);
    // `from` is an output pad or an element; `through` may be null.
    HRESULT ConnectFilters(GstObject* from, GstElement* through, GstElement* to);
    void Connect(GstObject* from, GstElement* through, GstElement* to);
    void Connect(GstElement* from, GstElement* through, GstElement* to);
    void RefreshInterfaces();

    // Events.
    int GetEventHandle();
    void EnableNotifyWindow();
    void ProcessEvents(IGraphEventSink* sink);
    int GetVideoWidth() const { return m_videoWidth; }
    int GetVideoHeight() const { return m_videoHeight; }

    // Video window (graph_video_window.cpp): the renderer's window in its owner.
    void SetOwnerWindow(QWidget* owner);
    void SetMessageDrain(QWidget* drain);
    bool UpdateVideoWindow(bool force);
    void ReleaseVideoWindow();
    bool SetScaleMode(int mode);
    bool GetVideoWindowRect(RECT* rect) const;
    bool IsFullScreen() const;
    bool SetFullScreen(bool on);

    // Seeking, rate and volume; times in 100-ns units from the first frame.
    bool CanSeek();
    REFERENCE_TIME GetCurrentPosition();
    void SetCurrentPosition(REFERENCE_TIME t);
    void SetStopPosition(REFERENCE_TIME t);
    // Makes SetStopPosition fail (E_NOTIMPL) as a graph without stop positions does; for
    // testing the callers that fall back to polling.
    void RefuseStopPositions(bool refuse);
    REFERENCE_TIME GetDuration();
    // The frame the renderer shows: where it starts and where the next frame starts, from
    // its own time stamps. False while it shows none.
    bool GetShownFrame(REFERENCE_TIME& start, REFERENCE_TIME& next);
    // Waits until the frame at the position last set is shown, then reports that frame's
    // start as the position, though not before `earliest` (where that is before the position
    // set). Returns the position.
    REFERENCE_TIME SettleOnShownFrame(REFERENCE_TIME earliest);
    // One frame's duration as the renderer gets frames, in 100-ns units: the file's typical
    // frame interval by its stamps (the rate its caps announce where the stamps agree), as
    // the deinterlacer changes it; 0 where the graph cannot tell.
    REFERENCE_TIME GetAverageFrameTime();
    // The frame the renderer shows, as it is meant to be seen (upright, at its display
    // aspect); a null image while it shows none.
    QImage GrabShownFrame();
    // Degrees clockwise the stream's orientation tag turns its pictures; none without one.
    std::optional<int> GetVideoRotation();
    void SetRate(double rate);
    double GetRate();
    bool SetVolume(int percent);
    int GetVolume();
    void SetSyncSource(GstClock* clock);
    void SetDefaultSyncSource();

    // Decoded frames kept for showing again: at most `bytes` of them (0 keeps none), for
    // this graph's renderer and those it makes later.
    void SetFrameCacheBound(std::size_t bytes);
    void ClearFrameCache();
    // The frame at `t` stays kept while others go (-1: none): the begin of a loop.
    void KeepCachedFrame(REFERENCE_TIME t);

private:
    friend class CFrameSeeker;
    struct Preroll;

    GstPipeline* Pipeline() const { return m_graph.Get(); }
    void RequireGraph() const;
    void ReleaseGraph();
    void ForgetMedia();
    void ChangeState(GstState state, bool stopped);

    // Building helpers (graph_building.cpp).
    GstPtr<GstElement> FirstElementOfType(GType type) const;
    static void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer self);
    void RenderPad(GstPad* pad);
    HRESULT LinkIntelligent(GstPad* out, GstPad* in);
    void Unlink(GstPad* out);
    void RemoveConverter(GstElement* converter);
    void BreakConnections(GstElement* filter);
    void TakeOut(GstElement* filter);
    void WaitForPreroll(Preroll& preroll);
    // Lets the held pads that are linked again go; called once a seek has flushed them.
    void ReleaseRelinked();
    void NoteFirstFrame();
    void FlushSinks(const std::function<void()>& whileFlushing = {});

    // Event helpers (graph_events.cpp).
    void DrainToWindow();
    void HandleGraphEvent(bool direct, long code, LONG_PTR param1, LONG_PTR param2);

    // Video window helpers (graph_video_window.cpp): a full screen ended from outside comes
    // back as an event of the graph's own.
    void PostFullScreenLost();

    // Seeking helpers (graph_seeking.cpp).
    bool ContainsElementOf(std::span<const char* const> factories) const;
    GstPtr<GstElement> FindMadeBy(std::span<const char* const> factories, bool inBins) const;
    bool NeedsDroppingSeek() const;
    bool SeeksOnItsOwn() const;
    GstPtr<GstElement> FindVolume() const;
    bool IsLive() const;

    // Frame time helpers (graph_frame_time.cpp).
    struct FrameTiming {
        GstClockTime interval = 0;                 // typical, of the source; 0 not known
        GstClockTime span = GST_CLOCK_TIME_NONE;   // from the first frame's start to the last one's end
        GstClockTime head = 0;                     // from the first frame's start to the second key frame's
        GridRate regularRate;                      // where every frame starts by it; none where unsure
    };
    const FrameTiming& Timing();
    // The duration from the first frame to the end of the last one; none where not known.
    std::optional<REFERENCE_TIME> FramesDuration();

    // Fields without a comment of their own are touched under m_lock alone.
    mutable std::recursive_mutex m_lock;
    GstPtr<GstPipeline> m_graph;
    // Read without the lock: GetVideoWidth and GetVideoHeight are lock-free readers.
    std::atomic<int> m_videoWidth = 0;
    std::atomic<int> m_videoHeight = 0;
    std::unique_ptr<CVideoWindowControl> m_videoWindow;
    CGraphBus m_bus;
    GstPtr<GstClock> m_systemClock;
    std::unique_ptr<CRateClock> m_rateClock;
    int m_savedVolume = 0;

    // Where a bare pipeline and the graph's semantics part: "stopped" is a paused pipeline
    // that reports itself stopped (the position stays, as the graph's stop keeps it).
    bool m_stopped = true;
    CFrameSeeker m_seeker { *this };
    bool m_refuseStopPositions = false;
    // Read by the streaming thread that adds the renderer of a decoded stream.
    std::atomic<std::size_t> m_frameCacheBound = 0;
    // Serialises the adding of decoded streams, which runs on streaming threads.
    std::mutex m_buildLock;
    CHeldPads m_heldPads;
    // Measured once per file, on the first question.
    std::optional<FrameTiming> m_timing;
    // The file's stamps, read on a thread of their own while the graph opens the file.
    std::future<VideoStamps> m_stampsReading;
};
