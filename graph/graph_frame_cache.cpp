#include "graph/graph_wrapper.h"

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
        VideoRendererFrameCache(renderer.Get()).Keep(t >= 0 ? m_seeker.Aim(t) : GST_CLOCK_TIME_NONE);
}
