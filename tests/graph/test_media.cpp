#include "tests/graph/test_media.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kGrid = 4;
constexpr guint8 kWhite = 235;
constexpr guint8 kBlack = 16;
constexpr int kAudioRate = 44100;
constexpr int kAudioBuffersPerSecond = 25;

struct FormatRecipe {
    const char* name;
    const char* extension;
    const char* video;   // encoder chain; %1 is the key interval
    const char* audio;   // encoder chain, or null for a video-only format
    const char* muxer;
};

const FormatRecipe& Recipe(ClipFormat format)
{
    static const FormatRecipe recipes[] = {
        { "mp4-h264", "mp4", "x264enc speed-preset=superfast bframes=2 b-adapt=false key-int-max=%1 ! video/x-h264,profile=main ! h264parse",
            "lamemp3enc ! mpegaudioparse", "mp4mux" },
        { "avi-h264-mp3", "avi", "x264enc speed-preset=superfast bframes=2 b-adapt=false key-int-max=%1 ! video/x-h264,profile=main ! h264parse",
            "lamemp3enc ! mpegaudioparse", "avimux" },
        { "avi-mpeg4-mp2", "avi", "avenc_mpeg4 gop-size=%1 bitrate=800000", "avenc_mp2", "avimux" },
        { "mpeg-ps", "mpg", "mpeg2enc format=3 max-gop-size=%1 min-gop-size=%1", "twolamemp2enc", "mplex format=3" },
        { "webm-vp8", "webm", "vp8enc deadline=1 keyframe-max-dist=%1 target-bitrate=800000", "vorbisenc", "webmmux" },
        { "dv-avi", "avi", "avenc_dvvideo", nullptr, "avimux" },
    };
    return recipes[int(format)];
}

QString PipelineText(const ClipRequest& request, const QString& target)
{
    const FormatRecipe& recipe = Recipe(request.format);
    const char* aspect = request.format == ClipFormat::DvAvi ? ",pixel-aspect-ratio=16/15" : "";
    const FrameRate rate = request.rate;
    QString text = QStringLiteral("appsrc name=frames format=time caps=video/x-raw,format=I420,width=%1,height=%2,framerate=%3/%4%5 ! queue ! %6 ! queue name=videoout ! mux. ")
                       .arg(request.width).arg(request.height).arg(rate.numerator).arg(rate.denominator).arg(aspect)
                       .arg(QString::fromLatin1(recipe.video).replace(QLatin1String("%1"), QString::number(request.keyInterval)));
    if (request.audio && recipe.audio) {
        // As long as the video, in buffers of 40 ms.
        const gint64 buffers = (gint64(request.frames) * rate.denominator * kAudioBuffersPerSecond + rate.numerator - 1) / rate.numerator;
        text += QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=%2 freq=440 ! audio/x-raw,rate=%3,channels=2 ! audioconvert ! %4 ! queue name=audioout ! mux. ")
                    .arg(buffers).arg(kAudioRate / kAudioBuffersPerSecond).arg(kAudioRate).arg(recipe.audio);
    }
    text += QStringLiteral("%1 name=mux ! filesink location=\"%2\"").arg(recipe.muxer, target);
    return text;
}

// Fills an I420 frame: luma squares by bit, neutral chroma.
GstBuffer* CodedFrame(int number, const ClipRequest& request)
{
    const int width = request.width;
    const int height = request.height;
    GstVideoInfo info;
    gst_video_info_set_format(&info, GST_VIDEO_FORMAT_I420, width, height);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
    GstVideoFrame frame;
    gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE);
    auto* luma = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int y = 0; y < height; ++y) {
        for (int column = 0; column < kGrid; ++column) {
            const int bit = 15 - ((y * kGrid / height) * kGrid + column);
            const int x0 = column * width / kGrid;
            const int x1 = (column + 1) * width / kGrid;
            memset(luma + y * stride + x0, (number >> bit) & 1 ? kWhite : kBlack, x1 - x0);
        }
    }
    for (int plane = 1; plane < 3; ++plane) {
        auto* chroma = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
        const int chromaStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
        for (int y = 0; y < GST_VIDEO_FRAME_COMP_HEIGHT(&frame, plane); ++y)
            memset(chroma + y * chromaStride, 128, GST_VIDEO_FRAME_COMP_WIDTH(&frame, plane));
    }
    gst_video_frame_unmap(&frame);
    GST_BUFFER_PTS(buffer) = FrameStart(request.rate, number);
    GST_BUFFER_DURATION(buffer) = FrameStart(request.rate, number + 1) - GST_BUFFER_PTS(buffer);
    return buffer;
}

// mplex refuses a buffer that comes before all of its streams are set up, and the queue that
// sent it stops for good; the audio, quickly encoded, often comes first. So the first buffer
// of each stream waits until every input of the muxer has its caps.
class MuxerInputsReady {
public:
    explicit MuxerInputsReady(GstElement* pipeline)
        : m_muxer(gst_bin_get_by_name(GST_BIN(pipeline), "mux"))
    {
        for (const char* name : { "videoout", "audioout" }) {
            if (GstElement* queue = gst_bin_get_by_name(GST_BIN(pipeline), name)) {
                GstPad* pad = gst_element_get_static_pad(queue, "src");
                gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &MuxerInputsReady::FirstBuffer, this, nullptr);
                gst_object_unref(pad);
                gst_object_unref(queue);
            }
        }
    }
    ~MuxerInputsReady()
    {
        if (m_muxer)
            gst_object_unref(m_muxer);
    }
    MuxerInputsReady(const MuxerInputsReady&) = delete;
    MuxerInputsReady& operator=(const MuxerInputsReady&) = delete;

private:
    static gboolean HasCaps(GstElement*, GstPad* pad, gpointer ready)
    {
        *static_cast<bool*>(ready) = *static_cast<bool*>(ready) && gst_pad_has_current_caps(pad);
        return TRUE;
    }
    bool Ready() const
    {
        bool ready = true;
        gst_element_foreach_sink_pad(m_muxer, &MuxerInputsReady::HasCaps, &ready);
        return ready;
    }
    static GstPadProbeReturn FirstBuffer(GstPad*, GstPadProbeInfo*, gpointer self)
    {
        const auto* inputs = static_cast<const MuxerInputsReady*>(self);
        for (int waited = 0; inputs->m_muxer && !inputs->Ready() && waited < 10000; ++waited)
            g_usleep(1000);
        return GST_PAD_PROBE_REMOVE;
    }

    GstElement* m_muxer;
};

bool Encode(const ClipRequest& request, const QString& target)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(PipelineText(request, target).toUtf8().constData(), &error);
    if (!pipeline || error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    const MuxerInputsReady inputs(pipeline);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    g_object_set(source, "max-bytes", guint64(8) << 20, "block", TRUE, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    for (int number = 0; number < request.frames; ++number)
        gst_app_src_push_buffer(GST_APP_SRC(source), CodedFrame(number, request));
    gst_app_src_end_of_stream(GST_APP_SRC(source));
    gst_object_unref(source);

    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool made = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return made;
}

QString CacheFolder()
{
    static const QString folder = [] {
        const QString path = QDir::temp().filePath(QStringLiteral("brantlow-test-media-%1").arg(qgetenv("USER").constData()));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// Test processes of one run may race for the same file: each writes one of its own, and the
// rename makes one of them the file, whole.
QString PartialPath(const QString& path)
{
    return QStringLiteral("%1.%2.part").arg(path).arg(QCoreApplication::applicationPid());
}

bool MoveIntoPlace(const QString& partial, const QString& path)
{
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    QFile::remove(partial);
    return QFileInfo::exists(path);
}

} // namespace

ClipRequest DefaultClip(ClipFormat format)
{
    ClipRequest request;
    request.format = format;
    if (format == ClipFormat::DvAvi) {
        request.width = 720;
        request.height = 576;
        request.audio = false;
    }
    return request;
}

const char* FormatName(ClipFormat format) { return Recipe(format).name; }

GstClockTime FrameStart(FrameRate rate, int number)
{
    return gst_util_uint64_scale(guint64(number), GST_SECOND * guint64(rate.denominator), guint64(rate.numerator));
}

QString TestClip(const ClipRequest& request)
{
    // The name holds a digest of the whole recipe, so a changed recipe never meets an old file.
    const QString recipe = PipelineText(request, QString()) + QString::number(request.frames);
    const QByteArray digest = QCryptographicHash::hash(recipe.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    const QString path = QDir(CacheFolder()).filePath(QStringLiteral("%1-%2.%3")
                                                          .arg(FormatName(request.format), QString::fromLatin1(digest), Recipe(request.format).extension));
    if (QFileInfo::exists(path))
        return path;
    const QString partial = PartialPath(path);
    if (!Encode(request, partial)) {
        QFile::remove(partial);
        return {};
    }
    return MoveIntoPlace(partial, path) ? path : QString();
}

QString TruncatedCopy(const QString& source, double fraction)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = in.read(qint64(in.size() * fraction));
    const QString path = QStringLiteral("%1.cut%2.%3").arg(source).arg(int(fraction * 100)).arg(QFileInfo(source).suffix());
    QFile out(PartialPath(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(head) != head.size()) {
        out.remove();
        return {};
    }
    out.close();
    return MoveIntoPlace(out.fileName(), path) ? path : QString();
}

int ReadFrameNumber(GstSample* sample)
{
    if (!sample)
        return -1;
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
        return -1;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ))
        return -1;
    const bool rgb = GST_VIDEO_INFO_IS_RGB(&info);
    const auto* data = static_cast<const guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const int pixelStride = GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, 0);
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);

    int number = 0;
    bool readable = true;
    for (int cell = 0; cell < kGrid * kGrid; ++cell) {
        // The inner half of each square, away from edges the encoder blurs.
        const int x0 = (cell % kGrid) * width / kGrid + width / (kGrid * 4);
        const int y0 = (cell / kGrid) * height / kGrid + height / (kGrid * 4);
        long sum = 0;
        long count = 0;
        for (int y = y0; y < y0 + height / (kGrid * 2); y += 2) {
            for (int x = x0; x < x0 + width / (kGrid * 2); x += 2) {
                const guint8* pixel = data + y * stride + x * pixelStride;
                sum += rgb ? (pixel[0] + pixel[1] + pixel[2]) / 3 : pixel[0];
                ++count;
            }
        }
        const long mean = count ? sum / count : 0;
        if (mean > 90 && mean < 160)
            readable = false;
        number = number << 1 | (mean >= 128 ? 1 : 0);
    }
    gst_video_frame_unmap(&frame);
    return readable ? number : -1;
}
