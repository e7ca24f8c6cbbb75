#include "graph/graph_wrapper.h"

#include "deinterlace/deinterlace_element.h"
#include "graph/frame_interval.h"
#include "graph/graph_log.h"
#include "graph/media_time.h"
#include "graph/video_stamps.h"
#include "platform/errors/exception.h"
#include "platform/video/frame_image.h"
#include "platform/video/upright_renderer.h"
#include "platform/video/video_renderer.h"

#include <QImage>

namespace {

// The file the graph reads, where it reads exactly one (a saved graph may read more, a
// timeline reads its clips).
QByteArray SingleSourceUri(GstBin* graph)
{
    QByteArray uri;
    int sources = 0;
    GstIterator* iterator = gst_bin_iterate_recurse(graph);
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        GObject* element = static_cast<GObject*>(g_value_get_object(&item));
        if (GST_IS_URI_HANDLER(element) && gst_uri_handler_get_uri_type(GST_URI_HANDLER(element)) == GST_URI_SRC) {
            gchar* text = gst_uri_handler_get_uri(GST_URI_HANDLER(element));
            uri = text;
            g_free(text);
            ++sources;
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return sources == 1 ? uri : QByteArray();
}

// The interval the caps on the element's pad announce; 0 without a rate.
GstClockTime AnnouncedInterval(GstElement* element, const char* padName)
{
    GstPad* pad = gst_element_get_static_pad(element, padName);
    GstCaps* caps = pad ? gst_pad_get_current_caps(pad) : nullptr;
    const GstClockTime interval = AnnouncedFrameInterval(caps);
    if (caps)
        gst_caps_unref(caps);
    if (pad)
        gst_object_unref(pad);
    return interval;
}

} // namespace

// Timelines compose their clips at a rate of their own: only the renderer's caps tell it.
const CGraphWrapper::FrameTiming& CGraphWrapper::Timing()
{
    if (m_timing)
        return *m_timing;
    FrameTiming timing;
    // A file's stamps are being read since it began to open; other sources are read now.
    std::future<VideoStamps> reading = std::move(m_stampsReading);
    const QByteArray uri = SeeksOnItsOwn() ? QByteArray() : SingleSourceUri(GST_BIN(Pipeline()));
    if (!uri.isEmpty()) {
        const VideoStamps stamps = reading.valid() ? reading.get() : ReadVideoStamps(uri.constData());
        timing.interval = TypicalFrameInterval(stamps.starts, stamps.announced);
        // Both ends by the demuxer's own stamps, so that an origin it counts differently
        // before the first seek does not enter.
        if (GST_CLOCK_TIME_IS_VALID(stamps.first) && GST_CLOCK_TIME_IS_VALID(stamps.last) && timing.interval && stamps.last >= stamps.first)
            timing.span = stamps.last + timing.interval - stamps.first;
        if (GST_CLOCK_TIME_IS_VALID(stamps.first) && GST_CLOCK_TIME_IS_VALID(stamps.secondKey) && stamps.secondKey > stamps.first)
            timing.head = stamps.secondKey - stamps.first;
        timing.regularRate = RegularFrameRate(stamps.starts, stamps.first, stamps.last, stamps.announced).value_or(GridRate());
    }
    qCDebug(lcGraph) << "frame interval" << timing.interval << "ns; the frames span" << timing.span << "ns; the first key frame's lasts"
                     << timing.head << "ns; frames a second where every frame keeps to them" << timing.regularRate.numerator << "/"
                     << timing.regularRate.denominator;
    m_timing = timing;
    return *m_timing;
}

// The deinterlacer announces its output from the rate its input caps announce: its own
// change of rate is applied to the source's typical interval.
REFERENCE_TIME CGraphWrapper::GetAverageFrameTime()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    const GstClockTime source = Timing().interval;
    if (const GstPtr<GstElement> filter = FindFilterByInterface(DeInterlaceElementType())) {
        const ComPtr<IDeInterlaceConfig> config = QueryDeInterlaceConfig(filter.Get());
        if (!config)
            return 0;
        REFERENCE_TIME output = 0;
        ThrowIfFailed(config->GetOutputFrameTime(&output));
        const GstClockTime input = AnnouncedInterval(filter.Get(), "sink");
        if (source && output > 0 && input)
            return ToReferenceTime(gst_util_uint64_scale(source, ToNanoseconds(output), input));
        return output;
    }
    if (source)
        return ToReferenceTime(source);
    const GstPtr<GstElement> renderer = FindVideoRenderer();
    return renderer ? ToReferenceTime(VideoRendererAverageFrameTime(renderer.Get())) : 0;
}

std::optional<REFERENCE_TIME> CGraphWrapper::FramesDuration()
{
    const GstClockTime span = Timing().span;
    if (!GST_CLOCK_TIME_IS_VALID(span))
        return std::nullopt;
    return ToReferenceTime(span);
}

QImage CGraphWrapper::GrabShownFrame()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    const GstPtr<GstElement> renderer = FindVideoRenderer();
    GstSample* sample = renderer ? VideoRendererLastSample(renderer.Get()) : nullptr;
    if (!sample)
        return {};
    FrameConverter converter;
    QImage image = converter.Convert(sample, DisplaySize(gst_sample_get_caps(sample)));
    gst_sample_unref(sample);
    return image;
}

std::optional<int> CGraphWrapper::GetVideoRotation()
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    const GstPtr<GstElement> renderer = FindVideoRenderer();
    return renderer ? VideoRendererRotation(renderer.Get()) : std::nullopt;
}
