#include "graph/graph_wrapper.h"

#include "graph/demuxer_traits.h"
#include "graph/graph_log.h"
#include "graph/media_time.h"
#include "graph/rate_clock.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/video/video_renderer.h"

#include <gst/base/gstbasesrc.h>

#include <algorithm>
#include <cmath>

namespace {

// Demuxers whose accurate seeks land late (MPEG program streams from other encoders).
constexpr const char* kInexactDemuxers[] = { "mpegpsdemux", "flvdemux" };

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
    return HoldsElementOf(GST_BIN(Pipeline()), factories);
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
        // Not before the first frame: a demuxer that counts from a later start than the seek's
        // would shift the stream times of what it delivers. Off the frames' stamps by a
        // nanosecond: tsdemux takes a seek to the stamp it has just pushed for no move and
        // streams on from there, past the key frame the decoder needs.
        const GstClockTime margin = std::max(kEarlyFrames * FrameTime(renderer.Get()), kShortestEarlyStart);
        const GstClockTime first = m_firstFrameTime;
        start = target > first + margin ? target - margin - 1 : std::min(first, target);
        // A key-unit seek of a demuxer that loses the first key frame may land on it.
        fromKeyFrame = FillsCacheBackTo(renderer.Get(), target) && !ContainsElementOf(kLateTableDemuxers);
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
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::uint64_t framesBefore = VideoRendererFrameCount(renderer.Get());
        // Such a seek lands anywhere, also past a key frame (FLV indexes point past theirs):
        // the pictures decoded before the next key frame are not whole and are not kept.
        VideoRendererDropUntil(renderer.Get(), target, false);
        const GstClockTime margin = m_dropMargin;
        const GstClockTime start = target > margin ? target - margin : 0;
        if (!SeekTo(m_graphRate, start, target))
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
        if (shown.start == GST_CLOCK_TIME_NONE || shown.start <= target || start == 0 || margin >= kLastMargin)
            break;
        m_dropMargin = margin * 2;
    }
    // The shown frame's running time becomes the pipeline's start, so that running resumes
    // at it instead of waiting out the frames dropped before it.
    if (shown.runningTime != GST_CLOCK_TIME_NONE)
        gst_element_set_start_time(pipeline, shown.runningTime);
    if (running)
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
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
