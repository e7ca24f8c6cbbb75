#include "graph/graph_wrapper.h"

#include "graph/demuxer_traits.h"
#include "graph/graph_log.h"
#include "graph/media_failure.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/files/regular_file.h"
#include "platform/video/frame_cache.h"
#include "platform/video/upright_renderer.h"
#include "platform/video/video_renderer.h"

#include <QFile>

#include <gst/base/gstbasesink.h>
#include <gst/pbutils/missing-plugins.h>

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kVolumeName = "audio-volume";
// Opening a file waits this long for its first frame before it gives up.
constexpr GstClockTime kPrerollTimeout = 20 * GST_SECOND;
// How often that wait looks for a demuxer that gave up without a word.
constexpr GstClockTime kDemuxerCheck = 50 * GST_MSECOND;

bool IsMediaType(GstPad* pad, const char* prefix)
{
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const bool matches = caps && !gst_caps_is_empty(caps) && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), prefix);
    if (caps)
        gst_caps_unref(caps);
    return matches;
}

GstPadDirection GstDirection(PIN_DIRECTION dir) { return dir == PINDIR_INPUT ? GST_PAD_SINK : GST_PAD_SRC; }

GstPtr<GstPad> Peer(GstPad* pad) { return GstPtr<GstPad>::Adopt(gst_pad_get_peer(pad)); }

// The filter as `graph` holds it: an element inside one of its bins (the renderer in the
// bin that turns pictures upright) connects through that bin's pads.
GstElement* InGraph(GstElement* filter, GstPipeline* graph)
{
    for (GstElement* element = filter; element && graph; element = GST_ELEMENT_PARENT(element)) {
        if (GST_ELEMENT_PARENT(element) == GST_ELEMENT(graph))
            return element;
    }
    return filter;
}

// The element's pads, each with its own reference.
std::vector<GstPtr<GstPad>> PadsOf(GstElement* element)
{
    std::vector<GstPtr<GstPad>> pads;
    GST_OBJECT_LOCK(element);
    for (GList* item = element->pads; item; item = item->next)
        pads.push_back(GstPtr<GstPad>::Share(GST_PAD(item->data)));
    GST_OBJECT_UNLOCK(element);
    return pads;
}

// A decoder's missing-plugin message, taken into `missing`; false (and the message left to
// the caller) for any other message.
bool TakeMissingDecoder(GstMessage* message, QList<MissingDecoder>& missing)
{
    if (!gst_is_missing_plugin_message(message))
        return false;
    gchar* description = gst_missing_plugin_message_get_description(message);
    gchar* detail = gst_missing_plugin_message_get_installer_detail(message);
    missing.append({ QString::fromUtf8(description), QString::fromUtf8(detail) });
    g_free(description);
    g_free(detail);
    gst_message_unref(message);
    return true;
}

bool IsMissingPluginError(GstMessage* error)
{
    GError* failure = nullptr;
    gst_message_parse_error(error, &failure, nullptr);
    const bool missing = failure
        && (g_error_matches(failure, GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN)
            || g_error_matches(failure, GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND));
    g_clear_error(&failure);
    return missing;
}

// decodebin reports a missing decoder with a message and the failure with an error, and the
// two can come from different streaming threads, the error first: after an error of that
// kind, the message is waited for this long.
constexpr GstClockTime kMissingDecoderGrace = 500 * GST_MSECOND;

void AwaitMissingDecoder(GstBus* bus, QList<MissingDecoder>& missing)
{
    const GstClockTime until = gst_util_get_timestamp() + kMissingDecoderGrace;
    for (;;) {
        const GstClockTime now = gst_util_get_timestamp();
        GstMessage* message = now < until ? gst_bus_timed_pop_filtered(bus, until - now, GST_MESSAGE_ELEMENT) : nullptr;
        if (!message)
            return;
        if (TakeMissingDecoder(message, missing))
            break;
        gst_message_unref(message);
    }
    // Others that came with it: a file can lack more than one decoder.
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ELEMENT)) {
        if (!TakeMissingDecoder(message, missing))
            gst_message_unref(message);
    }
}

GstElement* MakeElement(const char* factory, const char* name = nullptr)
{
    GstElement* element = gst_element_factory_make(factory, name);
    if (!element)
        ThrowComException(VFW_E_CANNOT_RENDER, QString::fromLatin1(factory));
    return element;
}

} // namespace

// What opening a file gathers from the bus while it waits for the first frame.
struct CGraphWrapper::Preroll {
    std::vector<GstMessage*> events; // posted again once the file is open
    QList<MissingDecoder> missing;
};

void CGraphWrapper::RenderFile(const QString& path)
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    // A FIFO or device would block the source's open inside the state change, or never end;
    // a missing or unreadable file is left to the source, which says so itself.
    if (const FileStatus status = CheckRegularFile(path); status == FileStatus::NotAFile)
        ThrowFileFailure(status, path, {});
    GError* uriError = nullptr;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &uriError);
    if (!uri) {
        const QString detail = QString::fromUtf8(uriError->message);
        g_clear_error(&uriError);
        ThrowComException(E_INVALIDARG, detail);
    }
    qCDebug(lcGraph) << "rendering" << path;
    GstElement* decoder = MakeElement("uridecodebin");
    g_object_set(decoder, "uri", uri, nullptr);
    m_stampsReading = std::async(std::launch::async, [location = QByteArray(uri)] { return ReadVideoStamps(location.constData()); });
    g_free(uri);
    RenderSource(decoder);
}

void CGraphWrapper::RenderSource(GstElement* source)
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    if (!source)
        ThrowComException(E_POINTER);
    // A source the graph refuses (its name is taken) would have its streams rendered into a
    // graph it is not part of, and the wait for the first frame would run to its end.
    if (!GST_OBJECT_PARENT(source) && !gst_bin_add(GST_BIN(Pipeline()), source))
        ThrowComException(E_INVALIDARG);
    g_signal_connect(source, "pad-added", G_CALLBACK(OnPadAdded), this);
    for (const GstPtr<GstPad>& pad : PadsOf(source)) {
        if (GST_PAD_IS_SRC(pad.Get()) && !gst_pad_is_linked(pad.Get()))
            OnPadAdded(source, pad.Get(), this);
    }

    ForgetMedia();
    Preroll preroll;
    WaitForPreroll(preroll);
    NoteFirstFrame();
    // The file's stamps are read while opening, not on the first command that asks.
    Timing();
    GstBus* bus = gst_pipeline_get_bus(Pipeline());
    for (GstMessage* message : preroll.events)
        gst_bus_post(bus, message);
    gst_object_unref(bus);
}

void CGraphWrapper::WaitForPreroll(Preroll& preroll)
{
    GstElement* pipeline = GST_ELEMENT(Pipeline());
    GstBus* bus = gst_pipeline_get_bus(Pipeline());
    auto finish = [&](const CComException* failure) {
        gst_object_unref(bus);
        if (!failure)
            return;
        qCDebug(lcGraph) << "opening failed:" << Qt::hex << failure->Error() << failure->Detail();
        for (GstMessage* message : preroll.events)
            gst_message_unref(message);
        preroll.events.clear();
        gst_element_set_state(pipeline, GST_STATE_NULL);
        throw *failure;
    };
    auto renderFailure = [&] {
        return preroll.missing.isEmpty() ? CComException(VFW_E_CANNOT_RENDER) : MissingDecoderFailure(preroll.missing);
    };

    // A refused change has put its error on the bus; the wait below reads it.
    const bool refused = gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE;
    const GstClockTime deadline = gst_util_get_timestamp() + (refused ? GST_SECOND : kPrerollTimeout);
    constexpr auto kWanted = GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ELEMENT | GST_MESSAGE_EOS);
    bool demuxerEnded = false;
    for (;;) {
        const GstClockTime now = gst_util_get_timestamp();
        if (now >= deadline) {
            const CComException failure(refused ? VFW_E_CANNOT_RENDER : VFW_E_TIMEOUT);
            finish(&failure);
        }
        GstMessage* message = gst_bus_timed_pop_filtered(bus, std::min(deadline - now, kDemuxerCheck), kWanted);
        if (!message) {
            // Seen on two quiet checks in a row: the demuxer's own error, posted just after
            // its task pauses, has had its time to come and was dropped.
            const bool ended = HoldsDemuxerEndedWithoutStreams(GST_BIN(pipeline));
            if (ended && demuxerEnded) {
                const CComException failure(VFW_E_INVALID_FILE_FORMAT);
                finish(&failure);
            }
            demuxerEnded = ended;
            continue;
        }
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            // A decoder that is missing explains the error that follows from it.
            if (preroll.missing.isEmpty() && IsMissingPluginError(message))
                AwaitMissingDecoder(bus, preroll.missing);
            const CComException failure = preroll.missing.isEmpty() ? ErrorMessageFailure(message) : renderFailure();
            gst_message_unref(message);
            finish(&failure);
            break;
        }
        case GST_MESSAGE_ELEMENT:
            if (!TakeMissingDecoder(message, preroll.missing))
                preroll.events.push_back(message);
            break;
        case GST_MESSAGE_EOS:
            preroll.events.push_back(message);
            break;
        default: // the pipeline's ASYNC_DONE: every branch holds its first data
            gst_message_unref(message);
            if (!FindVideoRenderer() && !FindVolume()) {
                const CComException failure = renderFailure();
                finish(&failure);
            }
            finish(nullptr);
            return;
        }
    }
}

namespace {

// The stream time of the segment's start, as the demuxer counts seeks: a seek to an earlier
// time would shift the stream times of the frames it delivers by the difference.
GstClockTime SegmentStart(GstSample* sample)
{
    const GstSegment* segment = gst_sample_get_segment(sample);
    return segment ? GstClockTime(std::max<gint64>(gint64(segment->time), 0)) : 0;
}

} // namespace

// Positions count from the first frame, whose time stamp is often not 0. Its stream time is
// read with the segment's time taken as signed: a program stream whose first picture comes
// a tick before its clock reference opens with a segment time just below 0, which unsigned
// arithmetic turns into hours; the frame then lies at the start of the stream times that
// every seek after it uses. A demuxer that opens past the first frames is sent back to its
// start first, so that opening shows the frame every seek counts from.
void CGraphWrapper::NoteFirstFrame()
{
    GstPtr<GstElement> renderer = FindVideoRenderer();
    GstSample* sample = renderer ? VideoRendererLastSample(renderer.Get()) : nullptr;
    if (sample && ContainsElementOf(kLateTableDemuxers)) {
        GstElement* pipeline = GST_ELEMENT(Pipeline());
        const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        if (gst_element_seek_simple(pipeline, GST_FORMAT_TIME, flags, gint64(SegmentStart(sample)))
            && gst_element_get_state(pipeline, nullptr, nullptr, kPrerollTimeout) == GST_STATE_CHANGE_SUCCESS) {
            gst_sample_unref(sample);
            sample = VideoRendererLastSample(renderer.Get());
        }
    }
    GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    const GstSegment* segment = sample ? gst_sample_get_segment(sample) : nullptr;
    if (buffer && segment && GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_PTS(buffer) >= segment->start) {
        const gint64 first = gint64(GST_BUFFER_PTS(buffer) - segment->start) + gint64(segment->time);
        m_seeker.SetFirstFrameTime(GstClockTime(std::max<gint64>(first, 0)));
    }
    if (sample)
        gst_sample_unref(sample);
    qCDebug(lcGraph) << "open; the first frame starts at" << m_seeker.FirstFrameTime() << "ns";
}

void CGraphWrapper::OnPadAdded(GstElement*, GstPad* pad, gpointer self)
{
    try {
        static_cast<CGraphWrapper*>(self)->RenderPad(pad);
    } catch (const CException& failure) {
        // The stream stays unrendered; opening reports what is missing.
        qCWarning(lcGraph) << "a stream stays unrendered:" << failure.what();
    }
}

// Runs on a streaming thread: the video branch ends in our renderer, the audio branch in a
// volume control and the system's sink; further streams of a kind stay unrendered.
void CGraphWrapper::RenderPad(GstPad* pad)
{
    std::lock_guard lock(m_buildLock);
    GstBin* bin = GST_BIN(Pipeline());
    if (IsMediaType(pad, "video/") && !FirstElementOfType(VideoRendererType())) {
        // A few decoded frames of slack, so that a frame slow to decode does not reach the
        // renderer too late to be shown.
        GstElement* queue = MakeElement("queue", "video-queue");
        g_object_set(queue, "max-size-buffers", 3u, "max-size-bytes", 0u, "max-size-time", guint64(0), nullptr);
        GstElement* renderer = MakeUprightVideoRenderer("video-renderer");
        if (!renderer) {
            gst_object_unref(gst_object_ref_sink(queue));
            ThrowComException(VFW_E_CANNOT_RENDER, QString::fromLatin1(kVideoRendererFactory));
        }
        gst_bin_add_many(bin, queue, renderer, nullptr);
        if (const GstPtr<GstElement> sink = FirstElementOfType(VideoRendererType()))
            VideoRendererFrameCache(sink.Get()).SetBound(m_frameCacheBound);
        gst_element_link(queue, renderer);
        gst_element_sync_state_with_parent(renderer);
        gst_element_sync_state_with_parent(queue);
        GstPad* input = gst_element_get_static_pad(queue, "sink");
        const HRESULT linked = LinkIntelligent(pad, input);
        gst_object_unref(input);
        ThrowIfFailed(linked);
    } else if (IsMediaType(pad, "audio/") && !FindVolume()) {
        GstElement* convert = MakeElement("audioconvert");
        GstElement* resample = MakeElement("audioresample");
        GstElement* volume = MakeElement("volume", kVolumeName);
        GstElement* sink = MakeElement("autoaudiosink", "audio-renderer");
        gst_bin_add_many(bin, convert, resample, volume, sink, nullptr);
        gst_element_link_many(convert, resample, volume, sink, nullptr);
        for (GstElement* element : { sink, volume, resample, convert })
            gst_element_sync_state_with_parent(element);
        GstPad* input = gst_element_get_static_pad(convert, "sink");
        const GstPadLinkReturn linked = gst_pad_link(pad, input);
        gst_object_unref(input);
        if (linked != GST_PAD_LINK_OK)
            ThrowComException(VFW_E_CANNOT_CONNECT);
    }
}

namespace {

GQuark AddedConverterQuark()
{
    static const GQuark quark = g_quark_from_static_string("brantlow-added-converter");
    return quark;
}

} // namespace

bool CGraphWrapper::IsAddedConverter(GstElement* filter)
{
    return filter && g_object_get_qdata(G_OBJECT(filter), AddedConverterQuark()) != nullptr;
}

// Links directly where the formats meet, else through a converter of the stream's kind.
HRESULT CGraphWrapper::LinkIntelligent(GstPad* out, GstPad* in)
{
    // A pad that already streams (a decoder's) links by its templates even where its format
    // is one the input refuses; such a link would fail at the first buffer.
    GstCaps* streaming = gst_pad_get_current_caps(out);
    const bool refused = streaming && !gst_pad_query_accept_caps(in, streaming);
    if (streaming)
        gst_caps_unref(streaming);
    switch (refused ? GST_PAD_LINK_NOFORMAT : gst_pad_link(out, in)) {
    case GST_PAD_LINK_OK:
        return S_OK;
    case GST_PAD_LINK_WAS_LINKED:
        return VFW_E_ALREADY_CONNECTED;
    case GST_PAD_LINK_NOFORMAT:
        break;
    default:
        return VFW_E_CANNOT_CONNECT;
    }
    const char* factory = IsMediaType(out, "video/") ? "videoconvert" : IsMediaType(out, "audio/") ? "audioconvert" : nullptr;
    GstElement* converter = factory ? gst_element_factory_make(factory, nullptr) : nullptr;
    if (!converter)
        return VFW_E_CANNOT_CONNECT;
    // Interlaced frames miss the converter's fast paths, and its chroma filter there costs as
    // much again as the conversion: chroma is taken as stored, by field.
    if (IsMediaType(out, "video/"))
        gst_util_set_object_arg(G_OBJECT(converter), "chroma-mode", "none");
    g_object_set_qdata(G_OBJECT(converter), AddedConverterQuark(), GINT_TO_POINTER(1));
    gst_bin_add(GST_BIN(Pipeline()), converter);
    gst_element_sync_state_with_parent(converter);
    GstPad* convertIn = gst_element_get_static_pad(converter, "sink");
    GstPad* convertOut = gst_element_get_static_pad(converter, "src");
    const bool linked = gst_pad_link(out, convertIn) == GST_PAD_LINK_OK && gst_pad_link(convertOut, in) == GST_PAD_LINK_OK;
    gst_object_unref(convertIn);
    gst_object_unref(convertOut);
    if (linked)
        return S_OK;
    RemoveConverter(converter);
    return VFW_E_CANNOT_CONNECT;
}

// Leaving the graph unlinks the converter's pads.
void CGraphWrapper::RemoveConverter(GstElement* converter)
{
    gst_element_set_state(converter, GST_STATE_NULL);
    gst_bin_remove(GST_BIN(Pipeline()), converter);
}

// Undoes what LinkIntelligent made from `out`: the link, and a converter put in for it.
void CGraphWrapper::Unlink(GstPad* out)
{
    GstPtr<GstPad> peer = Peer(out);
    if (!peer)
        return;
    gst_pad_unlink(out, peer.Get());
    GstPtr<GstElement> converter = GstPtr<GstElement>::Adopt(gst_pad_get_parent_element(peer.Get()));
    if (IsAddedConverter(converter.Get()))
        RemoveConverter(converter.Get());
}

void CGraphWrapper::AddFilter(GstElement* filter, const char* name)
{
    const std::lock_guard lock(m_lock);
    RequireGraph();
    if (!filter)
        ThrowComException(E_POINTER);
    if (name && *name && !gst_object_set_name(GST_OBJECT(filter), name))
        ThrowComException(VFW_E_WRONG_STATE);
    if (!gst_bin_add(GST_BIN(Pipeline()), filter))
        ThrowComException(E_INVALIDARG);
    // The filter stays in the graph, as a failed step leaves what is done.
    if (!gst_element_sync_state_with_parent(filter))
        ThrowComException(VFW_E_WRONG_STATE);
}

void CGraphWrapper::RemoveFilter(GstElement* filter)
{
    const std::lock_guard lock(m_lock);
    RefreshInterfaces();
    RequireGraph();
    if (!filter || GST_OBJECT_PARENT(filter) != GST_OBJECT(Pipeline()))
        ThrowComException(VFW_E_NOT_IN_GRAPH);
    BreakConnections(filter);
    TakeOut(filter);
}

void CGraphWrapper::DisconnectFilter(GstElement* filter)
{
    const std::lock_guard lock(m_lock);
    RefreshInterfaces();
    if (!m_graph || !filter)
        ThrowComException(E_NOINTERFACE);
    BreakConnections(InGraph(filter, Pipeline()));
}

// Every connection of `filter` goes, and with it a converter the graph put in to make it:
// the filter beyond the converter is free again, as it was before the connection.
void CGraphWrapper::BreakConnections(GstElement* filter)
{
    for (const GstPtr<GstPad>& pad : PadsOf(filter)) {
        GstPtr<GstPad> peer = Peer(pad.Get());
        if (!peer)
            continue;
        FlushSinks();
        const bool output = GST_PAD_IS_SRC(pad.Get());
        GstPtr<GstElement> converter = GstPtr<GstElement>::Adopt(gst_pad_get_parent_element(peer.Get()));
        if (!IsAddedConverter(converter.Get())) {
            m_heldPads.Unlink(output ? pad.Get() : peer.Get(), output ? peer.Get() : pad.Get());
            continue;
        }
        if (output) {
            m_heldPads.Unlink(pad.Get(), peer.Get());
        } else {
            for (const GstPtr<GstPad>& convertIn : PadsOf(converter.Get())) {
                if (GstPtr<GstPad> feed = GST_PAD_IS_SINK(convertIn.Get()) ? Peer(convertIn.Get()) : GstPtr<GstPad>())
                    m_heldPads.Unlink(feed.Get(), convertIn.Get());
            }
        }
        TakeOut(converter.Get());
    }
}

// Leaving the graph unlinks what is still linked; nothing of the filter streams or is held.
void CGraphWrapper::TakeOut(GstElement* filter)
{
    FlushSinks([filter] { gst_element_set_state(filter, GST_STATE_NULL); });
    m_heldPads.ReleaseOf(filter);
    gst_bin_remove(GST_BIN(Pipeline()), filter);
}

void CGraphWrapper::DisconnectPins(GstElement* filter, PIN_DIRECTION dir)
{
    const std::lock_guard lock(m_lock);
    RefreshInterfaces();
    if (!m_graph || !filter)
        ThrowComException(E_NOINTERFACE);
    for (const GstPtr<GstPad>& pad : PadsOf(InGraph(filter, Pipeline()))) {
        if (GST_PAD_DIRECTION(pad.Get()) != GstDirection(dir))
            continue;
        if (GstPtr<GstPad> peer = Peer(pad.Get())) {
            FlushSinks();
            const bool output = dir == PINDIR_OUTPUT;
            m_heldPads.Unlink(output ? pad.Get() : peer.Get(), output ? peer.Get() : pad.Get());
        }
    }
}

GstPtr<GstElement> CGraphWrapper::FindFilterByInterface(GType type) const
{
    const std::lock_guard lock(m_lock);
    return FirstElementOfType(type);
}

// Without the graph's lock: streaming threads look for the renderer while they add a stream.
GstPtr<GstElement> CGraphWrapper::FirstElementOfType(GType type) const
{
    if (!m_graph)
        return {};
    GstPtr<GstElement> found;
    // Into bins too: the renderer sits in one.
    GstIterator* iterator = gst_bin_iterate_recurse(GST_BIN(Pipeline()));
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(iterator, &item)) {
        case GST_ITERATOR_OK: {
            auto* element = GST_ELEMENT(g_value_get_object(&item));
            if (G_TYPE_CHECK_INSTANCE_TYPE(element, type)) {
                found = GstPtr<GstElement>::Share(element);
                done = true;
            }
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(iterator);
            break;
        default:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    return found;
}

GstPtr<GstElement> CGraphWrapper::FindVideoRenderer() const { return FindFilterByInterface(VideoRendererType()); }

GstPtr<GstElement> CGraphWrapper::FindVolume() const
{
    if (!m_graph)
        return {};
    return GstPtr<GstElement>::Adopt(gst_bin_get_by_name(GST_BIN(Pipeline()), kVolumeName));
}

GstPtr<GstPad> CGraphWrapper::FindPin(GstElement* filter, PIN_DIRECTION dir) const
{
    const std::lock_guard lock(m_lock);
    if (!filter)
        return {};
    for (const GstPtr<GstPad>& pad : PadsOf(InGraph(filter, Pipeline()))) {
        if (GST_PAD_DIRECTION(pad.Get()) == GstDirection(dir) && !Peer(pad.Get()))
            return pad;
    }
    return {};
}

GstPtr<GstElement> CGraphWrapper::FindConnectedFilter(GstElement* filter, PIN_DIRECTION dir) const
{
    const std::lock_guard lock(m_lock);
    if (!filter)
        return {};
    for (const GstPtr<GstPad>& pad : PadsOf(InGraph(filter, Pipeline()))) {
        if (GST_PAD_DIRECTION(pad.Get()) != GstDirection(dir))
            continue;
        GstPtr<GstPad> peer = Peer(pad.Get());
        if (!peer)
            continue;
        // A ghost pad's owner is the bin that shows it: the filter as the graph knows it.
        if (GstElement* owner = gst_pad_get_parent_element(peer.Get())) {
            GstPtr<GstElement> result = GstPtr<GstElement>::Adopt(owner);
            return result;
        }
    }
    return {};
}

GstPtr<GstElement> CGraphWrapper::FindConnectedFilterPastConverter(GstElement* filter, PIN_DIRECTION dir) const
{
    const std::lock_guard lock(m_lock);
    GstPtr<GstElement> connected = FindConnectedFilter(filter, dir);
    return IsAddedConverter(connected.Get()) ? FindConnectedFilter(connected.Get(), dir) : connected;
}

HRESULT CGraphWrapper::ConnectFilters(GstObject* from, GstElement* through, GstElement* to)
{
    const std::lock_guard lock(m_lock);
    if (!m_graph)
        return E_NOINTERFACE;
    GstPtr<GstPad> outPin;
    if (from && GST_IS_PAD(from))
        outPin = GstPtr<GstPad>::Share(GST_PAD(from));
    else if (from && GST_IS_ELEMENT(from))
        outPin = FindPin(GST_ELEMENT(from), PINDIR_OUTPUT);
    if (!outPin)
        return E_NOINTERFACE;
    if (!to)
        return E_NOINTERFACE;
    GstPtr<GstPad> inTo = FindPin(to, PINDIR_INPUT);

    HRESULT hr = S_OK;
    if (!through) {
        hr = inTo ? LinkIntelligent(outPin.Get(), inTo.Get()) : E_POINTER;
    } else {
        GstPtr<GstPad> inThrough = FindPin(through, PINDIR_INPUT);
        if (!inThrough)
            return E_NOINTERFACE;
        GstPtr<GstPad> outThrough = FindPin(through, PINDIR_OUTPUT);
        if (!outThrough)
            return E_NOINTERFACE;
        // Downstream first, so that nothing reaches `through` while its output is unlinked.
        hr = inTo ? LinkIntelligent(outThrough.Get(), inTo.Get()) : E_POINTER;
        if (FAILED(hr))
            return hr;
        hr = LinkIntelligent(outPin.Get(), inThrough.Get());
        if (FAILED(hr)) {
            // Leave no half-made connection: through's output and the to pad are free again.
            Unlink(outThrough.Get());
            return hr;
        }
    }
    if (SUCCEEDED(hr) && GST_STATE(Pipeline()) >= GST_STATE_PAUSED) {
        m_seeker.NeedReflush();
    } else if (SUCCEEDED(hr)) {
        ReleaseRelinked();
    }
    return hr;
}

void CGraphWrapper::Connect(GstObject* from, GstElement* through, GstElement* to)
{
    const std::lock_guard lock(m_lock);
    if (!from || !to)
        ThrowComException(E_NOINTERFACE);
    ThrowIfFailed(ConnectFilters(from, through, to));
}

void CGraphWrapper::Connect(GstElement* from, GstElement* through, GstElement* to)
{
    Connect(from ? GST_OBJECT(from) : nullptr, through, to);
}

// Nothing of this graph's is cached across a topology change except the video window's
// attachment, which the next UpdateVideoWindow makes again.
void CGraphWrapper::RefreshInterfaces()
{
    const std::lock_guard lock(m_lock);
    ReleaseVideoWindow();
}

// Breaking a connection in a prerolled graph would leave a streaming thread parked in the
// old chain: the sinks let go of it, and the next transport call sends data again from the
// position the graph had. The demuxer's queue goes on pushing after the flush, so an element
// being shut down in `whileFlushing` could otherwise have its thread prerolled in a sink again
// and wait for it for ever.
void CGraphWrapper::FlushSinks(const std::function<void()>& whileFlushing)
{
    // What the renderer kept came through the connection about to change.
    ClearFrameCache();
    if (!m_graph || GST_STATE(Pipeline()) < GST_STATE_PAUSED) {
        if (whileFlushing)
            whileFlushing();
        return;
    }
    m_seeker.NeedReflush();
    std::vector<GstPtr<GstPad>> inputs;
    GstIterator* iterator = gst_bin_iterate_sinks(GST_BIN(Pipeline()));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
        for (const GstPtr<GstPad>& pad : PadsOf(GST_ELEMENT(g_value_get_object(&item)))) {
            if (GST_PAD_IS_SINK(pad.Get()))
                inputs.push_back(pad);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
    for (const GstPtr<GstPad>& pad : inputs)
        gst_pad_send_event(pad.Get(), gst_event_new_flush_start());
    if (whileFlushing)
        whileFlushing();
    for (const GstPtr<GstPad>& pad : inputs)
        gst_pad_send_event(pad.Get(), gst_event_new_flush_stop(TRUE));
}

// Data let go before the flush would negotiate the new elements while the seek's flush runs
// through them; a caps event that meets that flush fails as not-negotiated, an error that
// stops the graph. After the flush the held data is dropped and fresh data follows. A
// composition's seek returns before its flush has come: its held pads go with that flush.
void CGraphWrapper::ReleaseRelinked()
{
    if (GST_STATE(Pipeline()) >= GST_STATE_PAUSED && SeeksOnItsOwn())
        return;
    m_heldPads.ReleaseLinked();
}
