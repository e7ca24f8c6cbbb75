#include "graph/graph_wrapper.h"

#include "graph/media_time.h"
#include "platform/video/frame_cache.h"
#include "platform/video/video_renderer.h"

// The renderer keeps the frames that reach it. A position whose frame it holds is shown from
// there; the graph itself seeks only when data must flow again.

void CGraphWrapper::SetFrameCacheBound(std::size_t bytes)
{
    const std::lock_guard lock(m_lock);
    m_frameCacheBound = bytes;
    if (GstPtr<GstElement> renderer = FindVideoRenderer())
        VideoRendererFrameCache(renderer.Get()).SetBound(bytes);
}

void CGraphWrapper::ClearFrameCache()
{
    const std::lock_guard lock(m_lock);
    if (GstPtr<GstElement> renderer = FindVideoRenderer())
        VideoRendererFrameCache(renderer.Get()).Clear();
}

void CGraphWrapper::KeepCachedFrame(REFERENCE_TIME t)
{
    const std::lock_guard lock(m_lock);
    if (GstPtr<GstElement> renderer = FindVideoRenderer())
        VideoRendererFrameCache(renderer.Get()).Keep(t >= 0 ? Aim(t) : GST_CLOCK_TIME_NONE);
}

// Paused, the frame is shown and the graph seeks to the position before data flows again
// (m_reflush). Running, the graph seeks at once and the kept frame covers the wait for the
// graph's own: a loop back to its begin shows no stale frame meanwhile.
bool CGraphWrapper::ShowCachedFrame(REFERENCE_TIME t)
{
    GstElement* pipeline = GST_ELEMENT(Pipeline());
    const GstState target = GST_STATE_TARGET(pipeline);
    GstPtr<GstElement> renderer = FindVideoRenderer();
    if (!renderer || (target != GST_STATE_PAUSED && target != GST_STATE_PLAYING))
        return false;
    CFrameCache& cache = VideoRendererFrameCache(renderer.Get());
    // The search for the last frame must run first; a graph that cannot seek could not follow.
    if (!cache.IsEnabled() || NeedsEndSearch(t) || !CanSeek())
        return false;
    const GstClockTime aim = Aim(t);
    cache.SetFocus(aim);
    // A move that comes while the seek before it still decodes towards a later frame (a
    // shuttle on a loaded machine): the frame is kept once that seek passes it. A new seek
    // would throw away what was decoded and, seeking from the frame shown before, keep less.
    if (target == GST_STATE_PAUSED && VideoRendererKeepsOnTheWay(renderer.Get(), aim))
        WaitForState();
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
        WaitForState();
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
bool CGraphWrapper::FillsCacheBackTo(GstElement* renderer, GstClockTime target) const
{
    if (!VideoRendererFrameCache(renderer).IsEnabled())
        return false;
    const VideoFrameTimes shown = VideoRendererShownFrame(renderer);
    return shown.start != GST_CLOCK_TIME_NONE && target < shown.start;
}
