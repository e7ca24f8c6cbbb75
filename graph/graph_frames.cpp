/*
 * Answers questions about the shown frame through the seeker, under the graph's lock; only
 * GetShownFrame itself insists on a graph.
 */
#include "graph/graph_wrapper.h"

bool CGraphWrapper::GetShownFrame(REFERENCE_TIME& start, REFERENCE_TIME& next)
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    return m_seeker.ShownFrame(start, next);
}

REFERENCE_TIME CGraphWrapper::SettleOnShownFrame(REFERENCE_TIME earliest)
{
    const std::lock_guard lock(m_lock);
    return m_seeker.Settle(earliest);
}
