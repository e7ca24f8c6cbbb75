#include "graph/graph_wrapper.h"

#include "graph/graph_log.h"
#include "graph/media_time.h"
#include "graph/rate_clock.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/video/video_renderer.h"

#include <gst/base/gstbasesrc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Demuxers whose accurate seeks land late (MPEG program streams from other encoders).
constexpr const char* kInexactDemuxers[] = { "mpegpsdemux", "flvdemux" };
// Of those, the ones whose seeks into the first key frame's interval land past that key
// frame and still show a picture at the target, one that is not whole (FLV indexes point
// just past their key frames). The others show a frame past the target there.
constexpr const char* kPastKeyFrameDemuxers[] = { "flvdemux" };

// Sources that seek on a thread of their own, with flushes of their own that end the
// renderer's dropping (timeline compositions): their seeks start at the target, and the
// end of the media is not searched for its last frame.
constexpr const char* kSelfSeekingSources[] = { "nlecomposition" };

constexpr GstClockTime kLastMargin = 8 * GST_SECOND;

// A paused seek starts this many frame times early (at least kShortestEarlyStart), so
// that the frame covering the target reaches the renderer whole.
constexpr GstClockTime kEarlyFrames = 2;
constexpr GstClockTime kShortestEarlyStart = 100 * GST_MSECOND;
constexpr GstClockTime kFallbackFrameTime = GST_SECOND / 25;

// How long running waits for a seek still settling before it starts at its frame.
constexpr GstClockTime kSettleTimeout = GST_SECOND;

// Volume in hundredths of a decibel: 0 is full volume, -10000 silence.
constexpr int kSilence = -10000;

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

bool CGraphWrapper::CanSeek()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
    gboolean seekable = FALSE;
    if (gst_element_query(GST_ELEMENT(Pipeline()), query))
        gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
    gst_query_unref(query);
    return seekable;
}

REFERENCE_TIME CGraphWrapper::GetCurrentPosition()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    if (m_seekTarget >= 0)
        return m_seekTarget;
    // While a seek flushes the pipeline it cannot tell; the position is the one asked for.
    gint64 position = 0;
    if (!gst_element_query_position(GST_ELEMENT(Pipeline()), GST_FORMAT_TIME, &position) || position < 0)
        return m_lastPosition;
    const GstClockTime first = m_firstFrameTime;
    m_lastPosition = ToReferenceTime(GstClockTime(position) > first ? GstClockTime(position) - first : 0);
    return m_lastPosition;
}

bool CGraphWrapper::SeekTo(double rate, GstClockTime start, GstClockTime target, bool fromKeyFrame)
{
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | (fromKeyFrame ? GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE : GST_SEEK_FLAG_ACCURATE));
    // A position at or past the stop shows its frame and plays on to the end of the media:
    // a stop ends the stream before the frame that starts there.
    const gint64 stop = m_stopTime == GST_CLOCK_TIME_NONE || target >= m_stopTime ? -1 : gint64(m_stopTime);
    m_startAtShown = false;
    m_stepping = false;
    const bool sought = gst_element_seek(GST_ELEMENT(Pipeline()), rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, gint64(start), GST_SEEK_TYPE_SET, stop);
    qCDebug(lcGraph) << "seek from" << start << "ns to show" << target << "ns, stop" << stop << "rate" << rate << (sought ? "" : "refused");
    // The seek's flush has passed the held pads: what they held is gone, the data after it may go.
    ReleaseRelinked();
    return sought;
}

bool CGraphWrapper::ContainsElementOf(std::span<const char* const> factories) const
{
    return bool(FindMadeBy(factories, true));
}

// The first element made by one of the factories: among the graph's own elements, or also
// inside its bins.
GstPtr<GstElement> CGraphWrapper::FindMadeBy(std::span<const char* const> factories, bool inBins) const
{
    GstPtr<GstElement> found;
    GstIterator* iterator = inBins ? gst_bin_iterate_recurse(GST_BIN(Pipeline())) : gst_bin_iterate_elements(GST_BIN(Pipeline()));
    GValue item = G_VALUE_INIT;
    while (!found && gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* made = gst_element_get_factory(element);
        if (made && std::any_of(factories.begin(), factories.end(), [&](const char* factory) {
                return std::strcmp(GST_OBJECT_NAME(made), factory) == 0;
            }))
            found = GstPtr<GstElement>::Share(element);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return found;
}

bool CGraphWrapper::NeedsDroppingSeek() const { return ContainsElementOf(kInexactDemuxers); }

bool CGraphWrapper::SeeksOnItsOwn() const { return ContainsElementOf(kSelfSeekingSources); }

void CGraphWrapper::SetCurrentPosition(REFERENCE_TIME t)
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    m_lastPosition = t;
    if (!ShowCachedFrame(t) && !StepTo(t))
        Reposition(t);
    if (GST_STATE_TARGET(Pipeline()) != GST_STATE_PLAYING)
        m_seekTarget = t;
}

// The search for the last frame runs paused, and so does the seek after it: running
// resumes from the frame sought, not from the end of stream the search left behind.
void CGraphWrapper::Reposition(REFERENCE_TIME t)
{
    m_reflush = false;
    m_showsCached = false;
    GstElement* pipeline = GST_ELEMENT(Pipeline());
    const bool search = NeedsEndSearch(t);
    const bool resume = search && GST_STATE_TARGET(pipeline) == GST_STATE_PLAYING;
    if (resume) {
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        WaitForState();
    }
    if (search)
        FindLastFrame();
    if (NeedsDroppingSeek() && FindVideoRenderer())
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
void CGraphWrapper::SeekExact(REFERENCE_TIME t)
{
    const GstClockTime target = Aim(t);
    GstPtr<GstElement> renderer = FindVideoRenderer();
    const bool early = renderer && GST_STATE_TARGET(Pipeline()) != GST_STATE_PLAYING && !SeeksOnItsOwn();
    GstClockTime start = target;
    bool fromKeyFrame = false;
    if (early) {
        const GstClockTime margin = std::max(kEarlyFrames * FrameTime(renderer.Get()), kShortestEarlyStart);
        start = target > margin ? target - margin : 0;
        fromKeyFrame = FillsCacheBackTo(renderer.Get(), target);
        VideoRendererDropUntil(renderer.Get(), target);
    }
    if (!SeekTo(m_graphRate, start, target, fromKeyFrame))
        ThrowComException(E_FAIL);
    m_startAtShown = early;
}

GstClockTime CGraphWrapper::FrameTime(GstElement* renderer)
{
    const GstClockTime announced = VideoRendererAverageFrameTime(renderer);
    return announced ? announced : kFallbackFrameTime;
}

// Running after an early seek starts at the frame shown, not by playing out the time (and
// the sound) of the frames dropped before it.
void CGraphWrapper::StartAtShownFrame()
{
    if (!m_startAtShown.exchange(false))
        return;
    GstElement* pipeline = GST_ELEMENT(Pipeline());
    GstPtr<GstElement> renderer = FindVideoRenderer();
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
void CGraphWrapper::SeekByDropping(REFERENCE_TIME t)
{
    GstElement* pipeline = GST_ELEMENT(Pipeline());
    GstPtr<GstElement> renderer = FindVideoRenderer();
    const bool running = GST_STATE_TARGET(pipeline) == GST_STATE_PLAYING;
    if (running) {
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
        WaitForState();
    }
    const GstClockTime first = m_firstFrameTime;
    GstClockTime target = Aim(t);
    VideoFrameTimes shown;
    // Where a seek from the start lands past the target, nothing earlier can be reached by
    // seeking; some demuxers cannot seek into the first key frame's interval at all. There
    // the file is read again from its first byte.
    const bool inHead = target < first + Timing().head && ContainsElementOf(kPastKeyFrameDemuxers);
    bool landedPast = false;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::uint64_t framesBefore = VideoRendererFrameCount(renderer.Get());
        // Such a seek lands anywhere, also past a key frame (FLV indexes point past theirs):
        // the pictures decoded before the next key frame are not whole and are not kept.
        VideoRendererDropUntil(renderer.Get(), target, false);
        const GstClockTime margin = m_dropMargin;
        const GstClockTime start = target > margin ? target - margin : 0;
        const bool reread = start == 0 && (inHead || landedPast) && ReadFromFirstByte(renderer.Get(), target);
        if (!reread && !SeekTo(m_graphRate, start, target))
            ThrowComException(E_FAIL);
        WaitForState();
        if (VideoRendererFrameCount(renderer.Get()) == framesBefore) {
            // Every frame was dropped: the target lies in the last frame.
            const VideoFrameTimes last = VideoRendererShownFrame(renderer.Get());
            const GstClockTime step = last.duration ? last.duration : GST_SECOND / 25;
            target = target > first + step ? target - step : first;
            continue;
        }
        shown = VideoRendererShownFrame(renderer.Get());
        if (shown.start == GST_CLOCK_TIME_NONE || shown.start <= target || reread || landedPast || margin >= kLastMargin)
            break;
        if (start == 0)
            landedPast = true;
        else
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
// its new streams take the places of the old ones. Its first segment plays at the normal
// rate without a stop: where either is asked for, the reader is not started again.
bool CGraphWrapper::ReadFromFirstByte(GstElement* renderer, GstClockTime target)
{
    const bool stops = m_stopTime != GST_CLOCK_TIME_NONE && target < m_stopTime;
    GstPtr<GstElement> reader = FindMadeBy(kFileReaders, false);
    if (!reader || stops || m_graphRate != 1.0)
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
    ForgetHeld(reader.Get());
    gst_element_set_state(reader.Get(), GST_STATE_READY);
    VideoRendererDropUntil(renderer, target);
    GstEvent* flushStop = gst_event_new_flush_stop(TRUE);
    gst_event_set_seqnum(flushStop, seqnum);
    flushFeeds(flushStop);
    const gulong relink = g_signal_connect(reader.Get(), "pad-added", G_CALLBACK(OnStreamAgain), &feeds);
    const auto disconnect = [&] { g_signal_handler_disconnect(reader.Get(), relink); };
    try {
        if (gst_element_set_state(reader.Get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
            ThrowComException(VFW_E_WRONG_STATE);
        WaitForState();
    } catch (...) {
        disconnect();
        throw;
    }
    disconnect();
    return true;
}

void CGraphWrapper::RefuseStopPositions(bool refuse)
{
    const std::lock_guard lock(m_lock);
    m_refuseStopPositions = refuse;
}

// A stop alone cannot be updated in a prerolled graph (the demuxer's streaming thread holds
// the lock a non-flushing seek needs): the graph seeks again to where it is, with the stop.
void CGraphWrapper::SetStopPosition(REFERENCE_TIME t)
{
    const std::lock_guard lock(m_lock);
    if (m_refuseStopPositions)
        ThrowComException(E_NOTIMPL);
    RequireGraph();
    m_stopTime = m_firstFrameTime + ToNanoseconds(t);
    Reposition(GetCurrentPosition());
}

REFERENCE_TIME CGraphWrapper::GetDuration()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    // From the first frame to the end of the last one, where the file's stamps tell: the
    // container's duration may count from sound that starts earlier or ends later.
    if (const std::optional<REFERENCE_TIME> frames = FramesDuration())
        return *frames;
    gint64 duration = 0;
    if (!gst_element_query_duration(GST_ELEMENT(Pipeline()), GST_FORMAT_TIME, &duration) || duration < 0)
        ThrowComException(E_FAIL);
    // The runtime's duration is the media's length, whatever the first time stamp.
    return ToReferenceTime(GstClockTime(duration));
}

// A source that delivers in real time makes the graph live.
bool CGraphWrapper::IsLive() const
{
    bool live = false;
    GstIterator* iterator = gst_bin_iterate_recurse(GST_BIN(Pipeline()));
    GValue item = G_VALUE_INIT;
    while (!live && gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        live = GST_IS_BASE_SRC(element) && gst_base_src_is_live(GST_BASE_SRC(element));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return live;
}

// A live graph plays at the rate its sources deliver; a rate seek, refused or not, would
// flush it and start its running time again.
HRESULT CGraphWrapper::SetGraphRate(double rate)
{
    if (IsLive())
        return E_NOTIMPL;
    const GstClockTime position = m_firstFrameTime + ToNanoseconds(GetCurrentPosition());
    if (!SeekTo(rate, position, position))
        return E_NOTIMPL;
    m_graphRate = rate;
    return S_OK;
}

void CGraphWrapper::SetRate(double rate)
{
    const std::lock_guard lock(m_lock);
    const int percent = int(std::trunc(rate * 100));
    const bool normal = percent == 100;
    int resumeState = 0;
    // A graph still settling into a seek or a state tells no state: the one it arrives at
    // is the one to restore.
    auto stopOnce = [&] {
        if (resumeState == 0) {
            WaitForState();
            resumeState = GetState();
            Stop();
        }
    };

    if (!normal && m_savedVolume == 0) {
        const int volume = GetVolume();
        // A silent or video-only graph keeps its clock: there is no audio to drift.
        if (volume > 0) {
            m_savedVolume = volume;
            SetVolume(0);
            if (!m_rateClock) {
                if (!m_systemClock)
                    m_systemClock = GstPtr<GstClock>::Adopt(gst_system_clock_obtain());
                stopOnce();
                SetSyncSource(m_systemClock.Get());
            }
        }
    }
    if (normal) {
        if (m_savedVolume > 0) {
            SetVolume(m_savedVolume);
            m_savedVolume = 0;
        }
        stopOnce();
        SetDefaultSyncSource();
        m_rateClock.reset();
    }

    if (m_rateClock) {
        stopOnce();
        m_rateClock->SetRate(rate);
    } else {
        RequireGraph();
        const HRESULT hr = SetGraphRate(rate);
        if ((hr == E_INVALIDARG || hr == E_NOTIMPL) && !normal) {
            stopOnce();
            m_rateClock = std::make_unique<CRateClock>(rate);
            SetSyncSource(m_rateClock->Clock());
        }
    }
    if (resumeState != 0)
        SetState(resumeState);
}

double CGraphWrapper::GetRate()
{
    const std::lock_guard lock(m_lock);
    if (m_rateClock)
        return m_rateClock->GetRate();
    RequireGraph();
    return m_graphRate;
}

bool CGraphWrapper::SetVolume(int percent)
{
    const std::lock_guard lock(m_lock);
    if (percent < 0 || percent > 100)
        return false;
    GstPtr<GstElement> volume = FindVolume();
    if (!volume)
        return false;
    const int hundredths = 100 * percent - 10000;
    const double linear = hundredths <= kSilence ? 0.0 : std::pow(10.0, hundredths / 2000.0);
    g_object_set(volume.Get(), "volume", linear, nullptr);
    return true;
}

int CGraphWrapper::GetVolume()
{
    const std::lock_guard lock(m_lock);
    GstPtr<GstElement> volume = FindVolume();
    if (!volume)
        return -1;
    double linear = 0;
    g_object_get(volume.Get(), "volume", &linear, nullptr);
    const int hundredths = linear <= 0 ? kSilence : std::max(kSilence, int(std::lround(2000.0 * std::log10(linear))));
    return (hundredths - kSilence) / 100;
}

void CGraphWrapper::SetSyncSource(GstClock* clock)
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    gst_pipeline_use_clock(Pipeline(), clock);
}

void CGraphWrapper::SetDefaultSyncSource()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    gst_pipeline_auto_clock(Pipeline());
}
