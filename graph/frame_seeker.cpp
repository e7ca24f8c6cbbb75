#include "graph/frame_seeker.h"

#include "graph/demuxer_traits.h"
#include "graph/graph_log.h"
#include "graph/graph_wrapper.h"
#include "graph/media_time.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/video/video_renderer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Of the demuxers whose seeks land late, the ones whose seeks into the first key frame's
// interval land past that key frame and still show a picture at the target, one that is
// not whole (FLV indexes point just past their key frames). The others show a frame past
// the target there.
constexpr const char* kPastKeyFrameDemuxers[] = { "flvdemux" };

constexpr GstClockTime kLastMargin = 8 * GST_SECOND;

// A paused seek starts this many frame times early (at least kShortestEarlyStart), so
// that the frame covering the target reaches the renderer whole.
constexpr GstClockTime kEarlyFrames = 2;
constexpr GstClockTime kShortestEarlyStart = 100 * GST_MSECOND;
constexpr GstClockTime kFallbackFrameTime = GST_SECOND / 25;

// How long running waits for a seek still settling before it starts at its frame.
constexpr GstClockTime kSettleTimeout = GST_SECOND;

// The element that reads a rendered file and decodes its streams.
constexpr const char* kFileReaders[] = { "uridecodebin" };

bool IsKind(GstPad* pad, const char* prefix)
{
    GstCaps* caps = gst_pad_get_current_caps(pad);
    const bool matches = caps && !gst_caps_is_empty(caps) && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), prefix);
    if (caps)
        gst_caps_unref(caps);
    return matches;
}

// Where a file reader's streams went before it was started again: its new streams go there.
struct Feeds {
    GstPtr<GstPad> video;
    GstPtr<GstPad> audio;
};

Feeds FeedsOf(GstElement* reader)
{
    Feeds feeds;
    GstIterator* iterator = gst_element_iterate_src_pads(reader);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        GstPad* pad = GST_PAD(g_value_get_object(&item));
        GstPtr<GstPad> peer = GstPtr<GstPad>::Adopt(gst_pad_get_peer(pad));
        if (IsKind(pad, "video/"))
            feeds.video = peer;
        else if (IsKind(pad, "audio/"))
            feeds.audio = peer;
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return feeds;
}

// Runs on a streaming thread, before the stream's first data.
void OnStreamAgain(GstElement*, GstPad* pad, gpointer data)
{
    const auto* feeds = static_cast<const Feeds*>(data);
    GstPad* feed = IsKind(pad, "video/") ? feeds->video.Get() : IsKind(pad, "audio/") ? feeds->audio.Get() : nullptr;
    if (feed && !gst_pad_is_linked(feed))
        gst_pad_link(pad, feed);
}

} // namespace

void CFrameSeeker::Forget()
{
    m_firstFrameTime = 0;
    m_seekTarget = -1;
    m_lastPosition = 0;
    m_stopTime = GST_CLOCK_TIME_NONE;
    m_graphRate = 1.0;
    m_dropMargin = GST_SECOND;
    m_reflush = false;
    m_lastFrameStart = -1;
    m_lastFrameSought = false;
    m_startAtShown = false;
    m_stepping = false;
    m_showsCached = false;
    m_startLandsAt = 0;
    m_headSegment.Clear();
}

REFERENCE_TIME CFrameSeeker::Position()
{
    if (m_seekTarget >= 0)
        return m_seekTarget;
    // While a seek flushes the pipeline it cannot tell; the position is the one asked for.
    gint64 position = 0;
    if (!gst_element_query_position(GST_ELEMENT(m_graph.Pipeline()), GST_FORMAT_TIME, &position) || position < 0)
        return m_lastPosition;
    const GstClockTime first = m_firstFrameTime;
    m_lastPosition = ToReferenceTime(GstClockTime(position) > first ? GstClockTime(position) - first : 0);
    return m_lastPosition;
}

void CFrameSeeker::SetPosition(REFERENCE_TIME t)
{
    m_lastPosition = t;
    if (!ShowCachedFrame(t) && !StepTo(t))
        Reposition(t);
    if (GST_STATE_TARGET(m_graph.Pipeline()) != GST_STATE_PLAYING)
        m_seekTarget = t;
}

// A stop alone cannot be updated in a prerolled graph (the demuxer's streaming thread holds
// the lock a non-flushing seek needs): the graph seeks again to where it is, with the stop.
void CFrameSeeker::SetStop(REFERENCE_TIME t)
{
    m_stopTime = m_firstFrameTime + ToNanoseconds(t);
    Reposition(Position());
}

void CFrameSeeker::NeedReflush()
{
    if (!m_reflush)
        m_reflushAt = Position();
    m_reflush = true;
}

void CFrameSeeker::Reflush()
{
    if (m_reflush) {
        m_reflush = false;
        // A timeline composition seeks, though it does not say so when asked.
        if (m_graph.CanSeek() || m_graph.SeeksOnItsOwn())
            Reposition(m_reflushAt);
        else
            m_graph.ReleaseRelinked();
    }
}

void CFrameSeeker::StartRunning()
{
    StartAtShownFrame();
    m_seekTarget = -1;
}

bool CFrameSeeker::SeekTo(double rate, GstClockTime start, GstClockTime target, bool fromKeyFrame)
{
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | (fromKeyFrame ? GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE : GST_SEEK_FLAG_ACCURATE));
    // A position at or past the stop shows its frame and plays on to the end of the media:
    // a stop ends the stream before the frame that starts there.
    const gint64 stop = m_stopTime == GST_CLOCK_TIME_NONE || target >= m_stopTime ? -1 : gint64(m_stopTime);
    m_startAtShown = false;
    m_stepping = false;
    const bool sought = gst_element_seek(GST_ELEMENT(m_graph.Pipeline()), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, gint64(start), GST_SEEK_TYPE_SET, stop);
    qCDebug(lcGraph) << "seek from" << start << "ns to show" << target << "ns, stop" << stop << "rate" << rate << (sought ? "" : "refused");
    // The seek's flush has passed the held pads: what they held is gone, the data after it may go.
    m_graph.ReleaseRelinked();
    return sought;
}

// The search for the last frame runs paused, and so does the seek after it: running
// resumes from the frame sought, not from the end of stream the search left behind.
void CFrameSeeker::Reposition(REFERENCE_TIME t)
{
    m_reflush = false;
    m_showsCached = false;
    GstElement* pipeline = GST_ELEMENT(m_graph.Pipeline());
    const bool search = NeedsEndSearch(t);
    const bool resume = search && GST_STATE_TARGET(pipeline) == GST_STATE_PLAYING;
    if (resume) {
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        m_graph.WaitForState();
    }
    if (search)
        FindLastFrame();
    if (m_graph.NeedsDroppingSeek() && m_graph.FindVideoRenderer())
        SeekByDropping(t);
    else
        SeekExact(t);
    if (resume) {
        StartAtShownFrame();
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
    }
}

// Paused, the seek starts a little early and the renderer drops the frames before the one
// that covers the target: an accurate seek would cut that frame at the target, and the
// frame's own start is what the next step back goes from.
void CFrameSeeker::SeekExact(REFERENCE_TIME t)
{
    const GstClockTime target = Aim(t);
    GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
    const bool early = renderer && GST_STATE_TARGET(m_graph.Pipeline()) != GST_STATE_PLAYING && !m_graph.SeeksOnItsOwn();
    GstClockTime start = target;
    bool fromKeyFrame = false;
    if (early) {
        // Not before the first frame: a demuxer that counts from a later start than the seek's
        // would shift the stream times of what it delivers. Off the frames' stamps by a
        // nanosecond: tsdemux takes a seek to the stamp it has just pushed for no move and
        // streams on from there, past the key frame the decoder needs.
        const GstClockTime margin = std::max(kEarlyFrames * FrameTime(renderer.Get()), kShortestEarlyStart);
        const GstClockTime first = m_firstFrameTime;
        start = target > first + margin ? target - margin - 1 : std::min(first, target);
        // A key-unit seek of a demuxer that loses the first key frame may land on it.
        fromKeyFrame = FillsCacheBackTo(renderer.Get(), target) && !m_graph.ContainsElementOf(kLateTableDemuxers);
        VideoRendererDropUntil(renderer.Get(), target, true, Grid());
    }
    if (!SeekTo(m_graphRate, start, target, fromKeyFrame))
        ThrowComException(E_FAIL);
    m_startAtShown = early;
}

GstClockTime CFrameSeeker::FrameTime(GstElement* renderer)
{
    const GstClockTime announced = VideoRendererAverageFrameTime(renderer);
    return announced ? announced : kFallbackFrameTime;
}

FrameGrid CFrameSeeker::Grid()
{
    const GridRate rate = m_graph.Timing().regularRate;
    return rate.numerator ? FrameGrid { m_firstFrameTime, rate } : FrameGrid();
}

// Running after an early seek starts at the frame shown, not by playing out the time (and
// the sound) of the frames dropped before it.
void CFrameSeeker::StartAtShownFrame()
{
    if (!std::exchange(m_startAtShown, false))
        return;
    GstElement* pipeline = GST_ELEMENT(m_graph.Pipeline());
    GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
    if (!renderer || gst_element_get_state(pipeline, nullptr, nullptr, kSettleTimeout) != GST_STATE_CHANGE_SUCCESS)
        return;
    const VideoFrameTimes shown = VideoRendererShownFrame(renderer.Get());
    if (shown.runningTime != GST_CLOCK_TIME_NONE)
        gst_element_set_start_time(pipeline, shown.runningTime);
}

// Seeks before the target, decodes forward and lets only the frame that covers the target
// reach the renderer. Such demuxers land late by an amount that depends on the file (its
// multiplexing delay): a seek that lands past the target goes further back, and the margin
// that worked is kept for the next seek.
void CFrameSeeker::SeekByDropping(REFERENCE_TIME t)
{
    GstElement* pipeline = GST_ELEMENT(m_graph.Pipeline());
    GstPtr<GstElement> renderer = m_graph.FindVideoRenderer();
    const bool running = GST_STATE_TARGET(pipeline) == GST_STATE_PLAYING;
    if (running) {
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        m_graph.WaitForState();
    }
    const GstClockTime first = m_firstFrameTime;
    GstClockTime target = Aim(t);
    VideoFrameTimes shown;
    // Where a seek from the start lands past the target, nothing earlier can be reached by
    // seeking; some demuxers cannot seek into the first key frame's interval at all. There
    // the file is read again from its first byte.
    const bool inHead = (target < first + m_graph.Timing().head && m_graph.ContainsElementOf(kPastKeyFrameDemuxers))
        || target < m_startLandsAt;
    bool landedPast = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::uint64_t framesBefore = VideoRendererFrameCount(renderer.Get());
        // Such a seek lands anywhere, also past a key frame (FLV indexes point past theirs):
        // the pictures decoded before the next key frame are not whole and are not kept.
        VideoRendererDropUntil(renderer.Get(), target, false, Grid());
        const GstClockTime margin = m_dropMargin;
        const GstClockTime start = target > margin ? target - margin : 0;
        const bool reread = start == 0 && (inHead || landedPast) && ReadFromFirstByte(renderer.Get(), target);
        if (!reread && !SeekTo(m_graphRate, start, target))
            ThrowComException(E_FAIL);
        m_graph.WaitForState();
        if (VideoRendererFrameCount(renderer.Get()) == framesBefore) {
            // From the start, before a stop: the seek landed at or past the stop.
            if (start == 0 && !reread && !landedPast && m_stopTime != GST_CLOCK_TIME_NONE && target < m_stopTime) {
                m_startLandsAt = std::max(m_startLandsAt, m_stopTime);
                landedPast = true;
                continue;
            }
            // Every frame was dropped: the target lies in the last frame.
            const VideoFrameTimes last = VideoRendererShownFrame(renderer.Get());
            const GstClockTime step = last.duration ? last.duration : GST_SECOND / 25;
            target = target > first + step ? target - step : first;
            continue;
        }
        shown = VideoRendererShownFrame(renderer.Get());
        if (shown.start == GST_CLOCK_TIME_NONE || shown.start <= target || reread || landedPast || margin >= kLastMargin)
            break;
        if (start == 0) {
            m_startLandsAt = std::max(m_startLandsAt, shown.start);
            landedPast = true;
        } else
            m_dropMargin = margin * 2;
    }
    // The shown frame's running time becomes the pipeline's start, so that running resumes
    // at it instead of waiting out the frames dropped before it.
    if (shown.runningTime != GST_CLOCK_TIME_NONE)
        gst_element_set_start_time(pipeline, shown.runningTime);
    if (running)
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
}

// The file's reader (its demuxer and decoders) starts again, as when the file was opened, and
// its new streams take the places of the old ones. Its first segment gets the graph's rate
// and the stop on the way to them.
bool CFrameSeeker::ReadFromFirstByte(GstElement* renderer, GstClockTime target)
{
    GstPtr<GstElement> reader = m_graph.FindMadeBy(kFileReaders, false);
    if (!reader)
        return false;
    Feeds feeds = FeedsOf(reader.Get());
    if (!feeds.video)
        return false;
    qCDebug(lcGraph) << "reading the file again from its first byte to show" << target << "ns";
    m_startAtShown = false;
    m_stepping = false;
    // The flush lets the streaming threads go (a sink may hold one in its preroll) and
    // starts the branches again. Read from the first byte, every frame is whole.
    const auto flushFeeds = [&](GstEvent* event) {
        for (const GstPtr<GstPad>& feed : { feeds.video, feeds.audio }) {
            if (feed)
                gst_pad_send_event(feed.Get(), gst_event_ref(event));
        }
        gst_event_unref(event);
    };
    const guint32 seqnum = gst_util_seqnum_next();
    GstEvent* flushStart = gst_event_new_flush_start();
    gst_event_set_seqnum(flushStart, seqnum);
    flushFeeds(flushStart);
    // What the reader's pads held back goes with the streams that end now.
    m_graph.m_heldPads.ReleaseOf(reader.Get());
    gst_element_set_state(reader.Get(), GST_STATE_READY);
    VideoRendererDropUntil(renderer, target);
    GstEvent* flushStop = gst_event_new_flush_stop(TRUE);
    gst_event_set_seqnum(flushStop, seqnum);
    flushFeeds(flushStop);
    // As SeekTo has it: a target at or past the stop plays on to the end of the media.
    const bool stops = m_stopTime != GST_CLOCK_TIME_NONE && target < m_stopTime;
    m_headSegment.Apply({ feeds.video.Get(), feeds.audio.Get() }, m_graphRate, stops ? m_stopTime : GST_CLOCK_TIME_NONE);
    const gulong relink = g_signal_connect(reader.Get(), "pad-added", G_CALLBACK(OnStreamAgain), &feeds);
    const auto disconnect = [&] { g_signal_handler_disconnect(reader.Get(), relink); };
    try {
        if (gst_element_set_state(reader.Get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
            ThrowComException(VFW_E_WRONG_STATE);
        m_graph.WaitForState();
    } catch (...) {
        disconnect();
        throw;
    }
    disconnect();
    return true;
}

// A live graph plays at the rate its sources deliver; a rate seek, refused or not, would
// flush it and start its running time again.
HRESULT CFrameSeeker::SetGraphRate(double rate)
{
    if (m_graph.IsLive())
        return E_NOTIMPL;
    const GstClockTime position = m_firstFrameTime + ToNanoseconds(Position());
    if (!SeekTo(rate, position, position))
        return E_NOTIMPL;
    m_graphRate = rate;
    return S_OK;
}
