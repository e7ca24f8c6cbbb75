#pragma once
// The part of the graph that owns its positions: where the first frame starts, the position
// asked for and the one last known, the stop, and how a position is reached (a seek that
// lands exactly, one that starts early and drops up to its frame, the renderer's one-frame
// step, a kept frame shown again, the file read again from its first byte). The graph owns
// one and calls it under its lock; split over frame_seeker.cpp (seeking) and
// frame_seeker_frames.cpp (the frame shown, steps, the last frame, kept frames).
//
// Every field is touched only under the graph's lock: streaming threads never reach them.

#include "graph/gst_ptr.h"
#include "graph/head_segment.h"
#include "platform/com/hresult.h"
#include "platform/types.h"
#include "platform/video/frame_grid.h"

#include <gst/gst.h>

#include <cstdint>

class CGraphWrapper;

class CFrameSeeker {
public:
    explicit CFrameSeeker(CGraphWrapper& graph) : m_graph(graph) { }
    CFrameSeeker(const CFrameSeeker&) = delete;
    CFrameSeeker& operator=(const CFrameSeeker&) = delete;

    // A new file: nothing known of it yet.
    void Forget();
    // Stream time of the first video frame: positions count from it.
    GstClockTime FirstFrameTime() const { return m_firstFrameTime; }
    void SetFirstFrameTime(GstClockTime time) { m_firstFrameTime = time; }

    REFERENCE_TIME Position();
    void SetPosition(REFERENCE_TIME t);
    void SetStop(REFERENCE_TIME t);
    bool ShownFrame(REFERENCE_TIME& start, REFERENCE_TIME& next);
    REFERENCE_TIME Settle(REFERENCE_TIME earliest);
    // Stream time of the frame to show for `t`.
    GstClockTime Aim(REFERENCE_TIME t) const;

    // The rate the pipeline plays at; every seek keeps it.
    double GraphRate() const { return m_graphRate; }
    HRESULT SetGraphRate(double rate);

    // A connection changed while prerolled: the graph seeks to where it is before data
    // flows again.
    void NeedReflush();
    // Before a change of state: the seek a connection change or a lone step left owing.
    void Reflush();
    // Running starts: at the frame an early seek showed; the position is the pipeline's again.
    void StartRunning();

private:
    // Seeking (frame_seeker.cpp). SeekTo starts at `start`; `target` is the time whose frame
    // is to be shown, and a target past the stop position lifts it.
    bool SeekTo(double rate, GstClockTime start, GstClockTime target, bool fromKeyFrame = false);
    void Reposition(REFERENCE_TIME t);
    void SeekExact(REFERENCE_TIME t);
    void SeekByDropping(REFERENCE_TIME t);
    bool ReadFromFirstByte(GstElement* renderer, GstClockTime target);
    void StartAtShownFrame();
    static GstClockTime FrameTime(GstElement* renderer);
    // Where the frames start, where the file's stamps keep exactly to its rate.
    FrameGrid Grid();

    // Frames (frame_seeker_frames.cpp).
    bool StepTo(REFERENCE_TIME t);
    void WaitForStep();
    GstClockTime MediaDuration() const;
    bool NeedsEndSearch(REFERENCE_TIME t) const;
    void FindLastFrame();
    bool ShowCachedFrame(REFERENCE_TIME t);
    bool FillsCacheBackTo(GstElement* renderer, GstClockTime target) const;

    CGraphWrapper& m_graph;
    GstClockTime m_firstFrameTime = 0;
    // The last position asked for while not running; reported until the graph runs.
    REFERENCE_TIME m_seekTarget = -1;
    // The position last known, reported while the pipeline cannot tell (during a seek).
    REFERENCE_TIME m_lastPosition = 0;
    GstClockTime m_stopTime = GST_CLOCK_TIME_NONE;
    // How far before the target a seek of an inexact demuxer must go.
    GstClockTime m_dropMargin = GST_SECOND;
    // Where the last frame starts (-1 not known) and whether it has been looked for.
    REFERENCE_TIME m_lastFrameStart = -1;
    bool m_lastFrameSought = false;
    // The last seek started early: running must start at the frame it shows.
    bool m_startAtShown = false;
    // The renderer stepped since the last seek, from the frame count it had then.
    bool m_stepping = false;
    std::uint64_t m_stepFrom = 0;
    double m_graphRate = 1.0;
    // A connection changed or the renderer stepped alone while prerolled: the graph must
    // seek to m_reflushAt before data flows again.
    bool m_reflush = false;
    REFERENCE_TIME m_reflushAt = 0;
    // The renderer shows a kept frame, not the one the stream delivered last.
    bool m_showsCached = false;
    // Where a seek from the start of the file was seen to land (0: nowhere past its target):
    // what lies before is reached only by reading the file again from its first byte.
    GstClockTime m_startLandsAt = 0;
    // The rate and the stop of a file read again from its first byte.
    CHeadSegment m_headSegment;
};
