#include "tests/deinterlace/field_pipeline.h"

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <chrono>

namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 8;
constexpr int kBytesPerPixel = 4;

// The stored row each output row of a field build comes from. The field processor counts
// rows from the picture's bottom line: its row y is stored row H - 1 - y.
int SourceRow(RowsShown rows, int stored)
{
    const int y = kHeight - 1 - stored;
    int source = y;
    if (rows == RowsShown::Odd)
        source = y & ~1;
    else if (rows == RowsShown::Even)
        source = y == 0 || (y & 1) ? y : y - 1;
    return kHeight - 1 - source;
}

RowsShown Classify(const guint8* data)
{
    for (const RowsShown rows : { RowsShown::Copy, RowsShown::Odd, RowsShown::Even }) {
        bool match = true;
        for (int stored = 0; stored < kHeight && match; ++stored)
            match = data[stored * kWidth * kBytesPerPixel + 1] == SourceRow(rows, stored);
        if (match)
            return rows;
    }
    return RowsShown::Other;
}

gboolean AcceptSeek(GstAppSrc*, guint64, gpointer) { return TRUE; }

} // namespace

const char* RowsName(RowsShown rows)
{
    switch (rows) {
    case RowsShown::Copy:
        return "copy";
    case RowsShown::Odd:
        return "odd";
    case RowsShown::Even:
        return "even";
    case RowsShown::Other:
        break;
    }
    return "other";
}

FieldPipeline::FieldPipeline()
{
    RegisterDeInterlaceElement();
    m_pipeline = gst_pipeline_new(nullptr);
    m_source = gst_element_factory_make("appsrc", nullptr);
    m_element = gst_element_factory_make(kDeInterlaceFactory, nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    g_object_set(m_source, "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_SEEKABLE, nullptr);
    g_object_set(sink, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, "enable-last-sample", FALSE, "wait-on-eos", FALSE, "async", FALSE, nullptr);
    GstAppSrcCallbacks callbacks {};
    callbacks.seek_data = AcceptSeek;
    gst_app_src_set_callbacks(GST_APP_SRC(m_source), &callbacks, nullptr, nullptr);
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, kWidth,
        "height", G_TYPE_INT, kHeight, "framerate", GST_TYPE_FRACTION, 25, 1, "interlace-mode", G_TYPE_STRING,
        "interleaved", nullptr);
    gst_app_src_set_caps(GST_APP_SRC(m_source), caps);
    gst_caps_unref(caps);
    gst_bin_add_many(GST_BIN(m_pipeline), m_source, m_element, sink, nullptr);
    gst_element_link_many(m_source, m_element, sink, nullptr);
    m_config = QueryDeInterlaceConfig(m_element);

    GstPad* src = gst_element_get_static_pad(m_element, "src");
    gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_BUFFER, Record, this, nullptr);
    gst_object_unref(src);
}

FieldPipeline::~FieldPipeline()
{
    m_config.Reset();
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    gst_object_unref(m_pipeline);
}

bool FieldPipeline::Push(int frame, GstClockTime pts, GstClockTime duration, guint flags)
{
    const gsize size = kWidth * kHeight * kBytesPerPixel;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (int row = 0; row < kHeight; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            guint8* pixel = map.data + (row * kWidth + x) * kBytesPerPixel;
            pixel[0] = static_cast<guint8>(frame);
            pixel[1] = static_cast<guint8>(row);
            pixel[2] = 0x40;
            pixel[3] = 0;
        }
    }
    gst_buffer_unmap(buffer, &map);
    GST_BUFFER_PTS(buffer) = pts;
    GST_BUFFER_DURATION(buffer) = duration;
    GST_BUFFER_FLAG_SET(buffer, flags);
    return gst_app_src_push_buffer(GST_APP_SRC(m_source), buffer) == GST_FLOW_OK;
}

bool FieldPipeline::WaitForOutputs(std::size_t count)
{
    std::unique_lock lock(m_mutex);
    return m_recorded.wait_for(lock, std::chrono::seconds(10), [&] { return m_outputs.size() >= count; });
}

bool FieldPipeline::Finish()
{
    gst_app_src_end_of_stream(GST_APP_SRC(m_source));
    GstBus* bus = gst_element_get_bus(m_pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
        static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    return ended;
}

bool FieldPipeline::Seek(GstClockTime position)
{
    return gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, static_cast<gint64>(position));
}

std::vector<FieldOutput> FieldPipeline::Outputs()
{
    std::lock_guard lock(m_mutex);
    return m_outputs;
}

GstPadProbeReturn FieldPipeline::Record(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    auto* self = static_cast<FieldPipeline*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    FieldOutput output;
    output.pts = GST_BUFFER_PTS(buffer);
    output.duration = GST_BUFFER_DURATION(buffer);
    output.flags = GST_BUFFER_FLAGS(buffer);
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (map.size >= gsize(kWidth * kHeight * kBytesPerPixel)) {
            output.frame = map.data[0];
            output.rows = Classify(map.data);
            output.blueChannelFull = true;
            for (gsize i = 0; i < gsize(kWidth * kHeight); ++i)
                output.blueChannelFull = output.blueChannelFull && map.data[i * kBytesPerPixel] == 255;
        }
        gst_buffer_unmap(buffer, &map);
    }
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "framerate", &output.fpsN, &output.fpsD);
        gst_caps_unref(caps);
    }
    std::lock_guard lock(self->m_mutex);
    self->m_outputs.push_back(output);
    self->m_recorded.notify_all();
    return GST_PAD_PROBE_OK;
}
