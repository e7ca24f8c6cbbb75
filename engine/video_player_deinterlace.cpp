#include "engine/video_player.h"

#include "deinterlace/deinterlace_element.h"
#include "deinterlace/deinterlace_filter.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kAttempts = 3;
constexpr auto kRetryStep = std::chrono::milliseconds(50);

} // namespace

bool CVideoPlayer::CanDeinterlace()
{
    return !m_graph->IsFullScreen();
}

GstPtr<GstElement> CVideoPlayer::FindDeinterlaceFilter() const
{
    return m_graph->FindFilterByInterface(DeInterlaceElementType());
}

REFERENCE_TIME CVideoPlayer::DeinterlaceFrameTime(GstElement* filter)
{
    ComPtr<IDeInterlaceConfig> config = QueryDeInterlaceConfig(filter);
    if (!config)
        return 0;
    REFERENCE_TIME time = 0;
    ThrowIfFailed(config->GetOutputFrameTime(&time));
    return time;
}

bool CVideoPlayer::SetDeinterlace(bool on)
{
    if (!CanDeinterlace())
        return false;
    if (!m_graph->HasGraph()) {
        m_deinterlace = on;
        return true;
    }
    m_frameTime = -1;
    GstPtr<GstElement> filter = FindDeinterlaceFilter();
    if (bool(filter) == on) {
        if (filter)
            PushDeinterlaceSettings(filter.Get());
        m_deinterlace = on;
        return true;
    }

    // A graph still on its way to a state tells no state: the one it arrives at is restored.
    m_graph->WaitForState();
    const int graphState = m_graph->GetState();
    m_graph->Stop();
    m_graph->WaitForState();
    for (int attempt = 1;; ++attempt) {
        try {
            if (on) {
                if (!InsertDeinterlaceFilter())
                    return false;
                PushDeinterlaceSettings(FindDeinterlaceFilter().Get());
            } else {
                RemoveDeinterlaceFilter(filter.Get());
            }
            break;
        } catch (const CComException& e) {
            // A graph still settling into its stop refuses new connections for a moment.
            if (e.Error() != VFW_E_NOT_STOPPED || attempt >= kAttempts)
                throw;
            std::this_thread::sleep_for(kRetryStep * attempt);
        }
    }
    m_graph->SetState(graphState);
    if (m_state == Paused)
        SetPosition(GetPosition());
    // The filter knows its output format from its first frame: callers ask for the frame time.
    m_graph->WaitForState();
    m_deinterlace = on;
    return true;
}

// GStreamer's DV decoders always decode the full picture, so no decoder needs its display
// resolution raised before the deinterlacer sees both fields.
bool CVideoPlayer::InsertDeinterlaceFilter()
{
    GstPtr<GstElement> renderer = m_graph->FindVideoRenderer();
    if (!renderer)
        return false;
    GstPtr<GstElement> upstream = m_graph->FindConnectedFilter(renderer.Get(), PINDIR_INPUT);
    if (!upstream)
        return false;
    m_graph->DisconnectPins(renderer.Get(), PINDIR_INPUT);
    HRESULT hr = S_OK;
    GstElement* filter = CDeInterlaceFilter::CreateInstance(nullptr, &hr);
    if (!filter)
        ThrowComException(FAILED(hr) ? hr : E_OUTOFMEMORY);
    m_graph->AddFilter(filter, "DeInterlace");
    m_graph->Connect(GST_OBJECT(upstream.Get()), filter, renderer.Get());
    m_graph->UpdateVideoWindow(false);
    return true;
}

void CVideoPlayer::RemoveDeinterlaceFilter(GstElement* filter)
{
    GstPtr<GstElement> upstream = m_graph->FindConnectedFilter(filter, PINDIR_INPUT);
    GstPtr<GstElement> downstream = m_graph->FindConnectedFilter(filter, PINDIR_OUTPUT);
    if (!upstream || !downstream)
        return;
    // The converter the graph put in front of the filter (it takes RGB only) goes with it, so
    // that the renderer takes the decoder's own format again.
    GstPtr<GstElement> converter;
    if (CGraphWrapper::IsAddedConverter(upstream.Get())) {
        if (GstPtr<GstElement> source = m_graph->FindConnectedFilter(upstream.Get(), PINDIR_INPUT)) {
            converter = upstream;
            upstream = source;
        }
    }
    m_graph->DisconnectFilter(filter);
    m_graph->RemoveFilter(filter);
    if (converter) {
        m_graph->DisconnectFilter(converter.Get());
        m_graph->RemoveFilter(converter.Get());
    }
    GstPtr<GstElement> renderer = m_graph->FindVideoRenderer();
    m_graph->DisconnectFilter(renderer.Get());
    m_graph->Connect(GST_OBJECT(upstream.Get()), nullptr, renderer.Get());
    m_graph->UpdateVideoWindow(false);
}

void CVideoPlayer::PushDeinterlaceSettings(GstElement* filter)
{
    ComPtr<IDeInterlaceConfig> config = QueryDeInterlaceConfig(filter);
    if (!config)
        return;
    config->SetMethod(m_method);
    config->SetInterpolation(m_interpolation, m_sharpen);
    if (m_state == Paused)
        SetPosition(GetPosition());
}

void CVideoPlayer::SetDeinterlaceSettings(int method, int interpolation, int sharpen)
{
    m_method = method;
    m_interpolation = interpolation;
    m_sharpen = sharpen;
    if (!m_deinterlace)
        return;
    if (GstPtr<GstElement> filter = FindDeinterlaceFilter())
        PushDeinterlaceSettings(filter.Get());
}
