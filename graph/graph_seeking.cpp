#include "graph/graph_wrapper.h"

#include "graph/demuxer_traits.h"
#include "graph/media_time.h"
#include "graph/rate_clock.h"
#include "platform/errors/exception.h"

#include <gst/base/gstbasesrc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Demuxers whose accurate seeks land late (MPEG program streams from other encoders).
constexpr const char* kInexactDemuxers[] = { "mpegpsdemux", "flvdemux" };

// Sources that seek on a thread of their own, with flushes of their own that end the
// renderer's dropping (timeline compositions): their seeks start at the target, and the
// end of the media is not searched for its last frame.
constexpr const char* kSelfSeekingSources[] = { "nlecomposition" };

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
    return m_seeker.Position();
}

void CGraphWrapper::SetCurrentPosition(REFERENCE_TIME t)
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    m_seeker.SetPosition(t);
}

bool CGraphWrapper::ContainsElementOf(std::span<const char* const> factories) const
{
    return HoldsElementOf(GST_BIN(Pipeline()), factories);
}

GstPtr<GstElement> CGraphWrapper::FindMadeBy(std::span<const char* const> factories, bool inBins) const
{
    return ::FindMadeBy(GST_BIN(Pipeline()), factories, inBins);
}

bool CGraphWrapper::NeedsDroppingSeek() const { return ContainsElementOf(kInexactDemuxers); }

bool CGraphWrapper::SeeksOnItsOwn() const { return ContainsElementOf(kSelfSeekingSources); }

void CGraphWrapper::RefuseStopPositions(bool refuse)
{
    const std::lock_guard lock(m_lock);
    m_refuseStopPositions = refuse;
}

void CGraphWrapper::SetStopPosition(REFERENCE_TIME t)
{
    const std::lock_guard lock(m_lock);
    if (m_refuseStopPositions)
        ThrowComException(E_NOTIMPL);
    RequireGraph();
    m_seeker.SetStop(t);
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
        const HRESULT hr = m_seeker.SetGraphRate(rate);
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
    return m_seeker.GraphRate();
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
