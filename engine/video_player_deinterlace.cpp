#include "engine/video_player.h"

#include "engine/engine_log.h"
#include "deinterlace/deinterlace_element.h"
#include "deinterlace/deinterlace_filter.h"
#include "deinterlace/deinterlace_ranges.h"
#include "platform/errors/exception.h"

bool CVideoPlayer::CanDeinterlace()
{
    return !m_graph->IsFullScreen();
}

GstPtr<GstElement> CVideoPlayer::FindDeinterlaceFilter() const
{
    return m_graph->FindFilterByInterface(DeInterlaceElementType());
}

bool CVideoPlayer::SetDeinterlace(bool on)
{
    if (!CanDeinterlace())
        return false;
    // Without a file the wish waits for the next one.
    if (m_fileName.isEmpty()) {
        m_deinterlace = on;
        return true;
    }
    // The worker's loop seek waits until the chain is whole again.
    const auto held = m_graph->Hold();
    m_frameTime = -1;
    GstPtr<GstElement> filter = FindDeinterlaceFilter();
    if (bool(filter) == on) {
        if (filter)
            PushDeinterlaceSettings(filter.Get());
        m_deinterlace = on;
        return true;
    }
    // A graph without a picture (sound alone) has no place for the filter: it plays on.
    FilterPlace place;
    if (on && !FindFilterPlace(place))
        return false;

    // A graph still on its way to a state tells no state: the one it arrives at is restored.
    // Once the stop has completed no connection is refused for it, so nothing is retried.
    qCDebug(lcEngine) << "deinterlacing" << (on ? "on" : "off");
    m_graph->WaitForState();
    const int graphState = m_graph->GetState();
    m_graph->Stop();
    m_graph->WaitForState();
    try {
        if (on)
            ConfigureDeinterlaceFilter(InsertDeinterlaceFilter(place).Get());
        else
            RemoveDeinterlaceFilter(filter.Get());
    } catch (const CException&) {
        RestoreGraphState(graphState);
        throw;
    }
    RestoreGraphState(graphState);
    m_deinterlace = on;
    return true;
}

// Data comes through the new chain only after one seek. A timeline's composition seeks on a
// thread of its own and refuses a seek while its last one still flushes, so there is exactly
// one: while paused it is the redisplay, made before the state, else the state's own.
void CVideoPlayer::RestoreGraphState(int graphState)
{
    if (m_state == Paused)
        SetPosition(GetPosition());
    m_graph->SetState(graphState);
    // The filter knows its output format from its first frame: callers ask for the frame time.
    m_graph->WaitForState();
}

bool CVideoPlayer::FindFilterPlace(FilterPlace& place) const
{
    place.renderer = m_graph->FindVideoRenderer();
    place.upstream = place.renderer ? m_graph->FindConnectedFilter(place.renderer.Get(), PINDIR_INPUT) : GstPtr<GstElement>();
    // A video stream without a single frame has nothing to deinterlace; the graph would wait
    // in vain for a frame to come through the filter.
    REFERENCE_TIME start = 0;
    REFERENCE_TIME next = 0;
    return place.upstream && m_graph->GetShownFrame(start, next);
}

// All or nothing: a filter that cannot be put in leaves the renderer connected as before.
// GStreamer's DV decoders always decode the full picture, so no decoder needs its display
// resolution raised before the deinterlacer sees both fields.
GstPtr<GstElement> CVideoPlayer::InsertDeinterlaceFilter(const FilterPlace& place)
{
    m_graph->DisconnectPins(place.renderer.Get(), PINDIR_INPUT);
    HRESULT hr = S_OK;
    GstPtr<GstElement> filter = GstPtr<GstElement>::Adopt(CDeInterlaceFilter::CreateInstance(nullptr, &hr));
    bool added = false;
    try {
        if (!filter)
            ThrowComException(FAILED(hr) ? hr : E_OUTOFMEMORY);
        m_graph->AddFilter(filter.Get(), "DeInterlace");
        added = true;
        m_graph->Connect(place.upstream.Get(), filter.Get(), place.renderer.Get());
    } catch (const CException&) {
        if (added)
            m_graph->RemoveFilter(filter.Get());
        m_graph->Connect(place.upstream.Get(), nullptr, place.renderer.Get());
        m_graph->UpdateVideoWindow(false);
        throw;
    }
    m_graph->UpdateVideoWindow(false);
    return filter;
}

// The converter the graph put in front of the filter (it takes RGB only) goes with it, so
// that the renderer takes the decoder's own format again.
void CVideoPlayer::RemoveDeinterlaceFilter(GstElement* filter)
{
    GstPtr<GstElement> upstream = m_graph->FindConnectedFilterPastConverter(filter, PINDIR_INPUT);
    GstPtr<GstElement> downstream = m_graph->FindConnectedFilterPastConverter(filter, PINDIR_OUTPUT);
    if (!upstream || !downstream)
        return;
    m_graph->DisconnectFilter(filter);
    m_graph->RemoveFilter(filter);
    GstPtr<GstElement> renderer = m_graph->FindVideoRenderer();
    m_graph->DisconnectFilter(renderer.Get());
    m_graph->Connect(upstream.Get(), nullptr, renderer.Get());
    m_graph->UpdateVideoWindow(false);
}

bool CVideoPlayer::ConfigureDeinterlaceFilter(GstElement* filter)
{
    ComPtr<IDeInterlaceConfig> config = QueryDeInterlaceConfig(filter);
    if (!config)
        return false;
    config->SetMethod(m_method);
    config->SetInterpolation(m_interpolation, m_sharpen);
    // The frames kept were made with the settings before.
    m_graph->ClearFrameCache();
    return true;
}

void CVideoPlayer::PushDeinterlaceSettings(GstElement* filter)
{
    if (ConfigureDeinterlaceFilter(filter) && m_state == Paused)
        SetPosition(GetPosition());
}

// A value out of range (a damaged setting) is taken as its default, not left to the filter
// to refuse, which would leave frames undeinterlaced.
void CVideoPlayer::SetDeinterlaceSettings(int method, int interpolation, int sharpen)
{
    m_method = kMethodRange.OrFallback(method);
    m_interpolation = kInterpolationRange.OrFallback(interpolation);
    m_sharpen = kSharpenRange.OrFallback(sharpen);
    if (!m_deinterlace)
        return;
    if (GstPtr<GstElement> filter = FindDeinterlaceFilter())
        PushDeinterlaceSettings(filter.Get());
}
