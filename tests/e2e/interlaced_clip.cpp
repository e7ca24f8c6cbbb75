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
    return RunPipeline(text);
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
