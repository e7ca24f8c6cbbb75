#include "graph/frame_seeker.h"

#include "graph/graph_wrapper.h"
#include "graph/media_time.h"
#include "platform/video/frame_cache.h"
#include "platform/video/video_renderer.h"

#include <algorithm>
#include <atomic>

namespace {

// Seeks this close to the duration first find out where the last frame starts. The search
// plays the end of the media, first this much of it, then twice as much up to the longest.
constexpr REFERENCE_TIME kEndZone = 10000000;
constexpr GstClockTime kEndSearch = GST_SECOND;
constexpr GstClockTime kLongestEndSearch = 8 * GST_SECOND;

// As a drop target: every frame. As a seek's target: past any stop position.
constexpr GstClockTime kEndOfMedia = GST_CLOCK_TIME_NONE - 1;

// How long a step may take to show its frame, and how often meanwhile the renderer is
// asked whether the end of the stream came instead.
constexpr int kStepTimeoutMs = 5000;
constexpr int kStepPollMs = 20;

// While it lives, notes the latest start (stream time) of the frames that leave a pad.
class CFrameWatch {
public:
    explicit CFrameWatch(GstPad* pad)
        : m_pad(pad)
        , m_latest(new std::atomic<GstClockTime>(GST_CLOCK_TIME_NONE))
        , m_probe(gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &CFrameWatch::OnBuffer, m_latest, &CFrameWatch::Free))
    {
    }
    // A streaming thread may still be in the probe: the value lives as long as the probe.
    ~CFrameWatch() { gst_pad_remove_probe(m_pad, m_probe); }
    CFrameWatch(const CFrameWatch&) = delete;
    CFrameWatch& operator=(const CFrameWatch&) = delete;

    GstClockTime Latest() const { return *m_latest; }

private:
    static GstPadProbeReturn OnBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer latest)
    {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
        if (!event)
            return GST_PAD_PROBE_OK;
        const GstSegment* segment = nullptr;
        gst_event_parse_segment(event, &segment);
        const GstClockTime start = GST_BUFFER_PTS_IS_VALID(buffer)
            ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer))
            : GST_CLOCK_TIME_NONE;
        gst_event_unref(event);
        auto* noted = static_cast<std::atomic<GstClockTime>*>(latest);
        if (start != GST_CLOCK_TIME_NONE && (*noted == GST_CLOCK_TIME_NONE || start > *noted))
            *noted = start;
        return GST_PAD_PROBE_OK;
    }
    static void Free(gpointer latest) { delete static_cast<std::atomic<GstClockTime>*>(latest); }

    GstPad* m_pad;
    std::atomic<GstClockTime>* m_latest;
    gulong m_probe;
};

// The pad that feeds the renderer. Its end-of-stream flag is up as soon as the end is sent,
// while the renderer's own stays down until it has played the end (it waits there, paused).
GstPtr<GstPad> RendererFeed(GstElement* renderer)
{
    GstPad* input = gst_element_get_static_pad(renderer, "sink");
    GstPad* feed = gst_pad_get_peer(input);
    gst_object_unref(input);
    return GstPtr<GstPad>::Adopt(feed);
}

} // namespace

bool CFrameSeeker::ShownFrame(REFERENCE_TIME& start, REFERENCE_TIME& next)
{
    GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
    const VideoFrameTimes shown = renderer ? VideoRendererShownFrame(renderer.Get()) : VideoFrameTimes();
    if (shown.start == GST_CLOCK_TIME_NONE || shown.duration == 0)
        return false;
    const GstClockTime first = m_firstFrameTime;
    const GstClockTime from = shown.start > first ? shown.start - first : 0;
    start = ToReferenceTimeInside(from);
    next = ToReferenceTimeInside(shown.next > first ? shown.next - first : 0);
    return true;
}

REFERENCE_TIME CFrameSeeker::Settle(REFERENCE_TIME earliest)
{
    // The state may settle before a step's frame has come.
    if (m_stepping)
        WaitForStep();
    m_graph.WaitForState();
    const REFERENCE_TIME set = m_seekTarget;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME next = 0;
    if (set < 0 || !ShownFrame(start, next))
        return Position();
    // The shown frame's start, not the time asked for: with whole-millisecond stamps a frame
    // can start a fraction of a millisecond past where a step aimed.
    const REFERENCE_TIME position = std::max(start, std::min(earliest, set));
    m_seekTarget = position;
    m_lastPosition = position;
    return position;
}

// A paused graph shows the next frame by a one-frame step of the renderer, far cheaper than
// a seek and as exact. Only the renderer moves: the graph seeks to the position before it
// runs again, so the other streams start there too. Past the last frame the step meets the
// end of the stream and the last frame stays.
bool CFrameSeeker::StepTo(REFERENCE_TIME t)
{
    GstElement* pipeline = GST_ELEMENT(m_graph.Pipeline());
    // A step still settling leaves the pipeline paused with a pending state: it may step on.
    // A seek still settling may not: the frame shown is not yet the one sought.
    const bool settling = GST_STATE_PENDING(pipeline) != GST_STATE_VOID_PENDING && !m_stepping;
    if (m_graphRate != 1.0 || GST_STATE(pipeline) != GST_STATE_PAUSED || GST_STATE_TARGET(pipeline) != GST_STATE_PAUSED
        || settling)
        return false;
    GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
    if (!renderer)
        return false;
    // The step goes on from the frame the stream holds, whichever frame is shown.
    const VideoFrameTimes shown = VideoRendererDeliveredFrame(renderer.Get());
    if (shown.start == GST_CLOCK_TIME_NONE || shown.duration == 0)
        return false;
    // Aimed as a seek aims: at and past the last frame's start there is no frame to step to.
    const GstClockTime target = Aim(t);
    if (target < shown.next || target >= shown.next + shown.duration)
        return false;
    const std::uint64_t shownBefore = VideoRendererFrameCount(renderer.Get());
    if (!gst_element_send_event(renderer.Get(), gst_event_new_step(GST_FORMAT_BUFFERS, 1, 1.0, TRUE, FALSE)))
        return false;
    m_stepFrom = shownBefore;
    m_stepping = true;
    m_showsCached = false;
    m_reflush = true;
    m_reflushAt = t;
    return true;
}

// A step is done when its frame has come, or the end of the stream in its place.
void CFrameSeeker::WaitForStep()
{
    GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
    const GstPtr<GstPad> feed = renderer ? RendererFeed(renderer.Get()) : GstPtr<GstPad>();
    if (!feed)
        return;
    for (int waited = 0; waited < kStepTimeoutMs && !GST_PAD_IS_EOS(feed.Get()); waited += kStepPollMs) {
        if (VideoRendererWaitForFrame(renderer.Get(), m_stepFrom, kStepPollMs))
            return;
    }
}

GstClockTime CFrameSeeker::MediaDuration() const
{
    gint64 duration = 0;
    if (!gst_element_query_duration(GST_ELEMENT(m_graph.Pipeline()), GST_FORMAT_TIME, &duration) || duration < 0)
        return GST_CLOCK_TIME_NONE;
    return GstClockTime(duration);
}

bool CFrameSeeker::NeedsEndSearch(REFERENCE_TIME t) const
{
    if (m_lastFrameSought || m_graph.SeeksOnItsOwn())
        return false;
    const GstClockTime duration = MediaDuration();
    return duration != GST_CLOCK_TIME_NONE && t >= ToReferenceTime(duration) - kEndZone;
}

// At or past the last frame's start the frame to show is the last one; an accurate seek to
// the time itself would show none where the sound runs on past the picture. The duration
// itself (the end of the media) shows it too, where the duration says less than the
// picture lasts.
GstClockTime CFrameSeeker::Aim(REFERENCE_TIME t) const
{
    const REFERENCE_TIME last = m_lastFrameStart;
    const GstClockTime duration = MediaDuration();
    if (last >= 0 && (t >= last || (duration != GST_CLOCK_TIME_NONE && t == ToReferenceTime(duration))))
        t = last;
    return m_firstFrameTime + ToNanoseconds(t);
}

// Plays the end of the media (paused, every frame dropped by the renderer) and notes the
// latest frame that came. Where none came, the sound runs on longer: a longer end is tried.
void CFrameSeeker::FindLastFrame()
{
    m_lastFrameSought = true;
    GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
    const GstPtr<GstPad> feed = renderer ? RendererFeed(renderer.Get()) : GstPtr<GstPad>();
    const GstClockTime duration = MediaDuration();
    if (!feed || duration == GST_CLOCK_TIME_NONE)
        return;
    const GstClockTime end = m_firstFrameTime + duration;
    GstClockTime latest = GST_CLOCK_TIME_NONE;
    for (GstClockTime stretch = kEndSearch; latest == GST_CLOCK_TIME_NONE && stretch <= kLongestEndSearch; stretch *= 2) {
        const CFrameWatch watch(feed.Get());
        // The search lands anywhere near the end: what it decodes is not kept.
        VideoRendererDropUntil(renderer.Get(), kEndOfMedia, false);
        const GstClockTime start = end > stretch ? end - stretch : 0;
        if (!SeekTo(m_graphRate, start, kEndOfMedia))
            return;
        m_graph.WaitForState();
        latest = watch.Latest();
        if (start == 0)
            break;
    }
    if (latest == GST_CLOCK_TIME_NONE)
        return;
    m_lastFrameStart = ToReferenceTimeInside(latest > m_firstFrameTime ? latest - m_firstFrameTime : 0);
    // The end of the media shows this frame: kept, the next seek to the end shows it at once.
    VideoRendererFrameCache(renderer.Get()).KeepLast(latest);
}

// The renderer keeps the frames that reach it. A position whose frame it holds is shown from
// there; the graph itself seeks only when data must flow again.
// Paused, the frame is shown and the graph seeks to the position before data flows again
// (m_reflush). Running, the graph seeks at once and the kept frame covers the wait for the
// graph's own: a loop back to its begin shows no stale frame meanwhile.
bool CFrameSeeker::ShowCachedFrame(REFERENCE_TIME t)
{
    GstElement* pipeline = GST_ELEMENT(m_graph.Pipeline());
    const GstState target = GST_STATE_TARGET(pipeline);
    GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
    if (!renderer || (target != GST_STATE_PAUSED && target != GST_STATE_PLAYING))
        return false;
    CFrameCache& cache = VideoRendererFrameCache(renderer.Get());
    // The search for the last frame must run first; a graph that cannot seek could not follow.
    if (!cache.IsEnabled() || NeedsEndSearch(t) || !m_graph.CanSeek())
        return false;
    const GstClockTime aim = Aim(t);
    cache.SetFocus(aim);
    // A move that comes while the seek before it still decodes towards a later frame (a
    // shuttle on a loaded machine): the frame is kept once that seek passes it. A new seek
    // would throw away what was decoded and, seeking from the frame shown before, keep less.
    if (target == GST_STATE_PAUSED && VideoRendererKeepsOnTheWay(renderer.Get(), aim))
        m_graph.WaitForState();
    GstClockTime next = GST_CLOCK_TIME_NONE;
    GstSample* sample = cache.Find(aim, &next);
    if (!sample)
        return false;
    if (target == GST_STATE_PLAYING) {
        Reposition(t);
        VideoRendererShowSample(renderer.Get(), sample, next, VideoRendererFrameCount(renderer.Get()));
    } else {
        // A step or seek still under way would show its frame over the kept one.
        if (m_stepping)
            WaitForStep();
        m_graph.WaitForState();
        VideoRendererShowSample(renderer.Get(), sample, next, VideoRendererFrameCount(renderer.Get()));
        m_stepping = false;
        m_showsCached = true;
        m_reflush = true;
        m_reflushAt = t;
    }
    gst_sample_unref(sample);
    return true;
}

// A paused seek back from the frame shown starts at the key frame before the target: the
// frames decoded on the way to it are kept, and the next steps back find them.
bool CFrameSeeker::FillsCacheBackTo(GstElement* renderer, GstClockTime target) const
{
    if (!VideoRendererFrameCache(renderer).IsEnabled())
        return false;
    const VideoFrameTimes shown = VideoRendererShownFrame(renderer);
    return shown.start != GST_CLOCK_TIME_NONE && target < shown.start;
}
