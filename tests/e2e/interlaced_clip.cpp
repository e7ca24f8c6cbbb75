#include "tests/e2e/interlaced_clip.h"

#include "tests/graph/test_media.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>

#include <cstdio>

namespace {

// Weaves pairs of progressive frames into interlaced ones and encodes them as fields.
bool Weave(const QString& source, const QString& target)
{
    const QString text = QStringLiteral(
        "filesrc location=\"%1\" ! decodebin ! videoconvert ! interlace field-pattern=1:1 top-field-first=true "
        "! video/x-raw,format=I420 ! x264enc interlaced=true speed-preset=superfast key-int-max=12 "
        "! video/x-h264,profile=main ! h264parse ! mp4mux ! filesink location=\"%2\"").arg(source, target);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(text.toUtf8().constData(), &error);
    if (!pipeline || error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool made = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return made;
}

} // namespace

QString InterlacedClip()
{
    ClipRequest progressive = DefaultClip(ClipFormat::Mp4H264);
    progressive.rate = { 2 * kClipFps, 1 };
    progressive.frames = 100;
    progressive.audio = false;
    const QString source = TestClip(progressive);
    if (source.isEmpty())
        return {};
    const QString path = source + QStringLiteral(".interlaced.mp4");
    if (QFileInfo::exists(path))
        return path;
    // Test processes of one run may make it at once: the rename makes one of them the file.
    const QString partial = QStringLiteral("%1.%2.part").arg(path).arg(QCoreApplication::applicationPid());
    if (!Weave(source, partial)
        || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return QFileInfo::exists(path) ? path : QString();
    }
    return path;
}
