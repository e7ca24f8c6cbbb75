/*
 * Makes numbered test clips with GStreamer and reads the numbers back. TestClip builds a pipeline
 * text from the recipe of the format, puts its digest into a file name, and encodes only if no
 * such file exists. Encode pushes the pictures from CodedFrame into that pipeline, which generates
 * the sound itself. A frame's number is drawn as a grid of white and black squares that
 * ReadFrameNumber decodes again, so ProbeClip can tell which frames a file yields and when. New
 * files get a name of their process first and are then renamed into place.
 */
#include "tests/graph/test_media.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Four by four squares hold 16 bits, so frame numbers from 0 to 65535 can be told apart.
constexpr int kGrid = 4;
// White and black are the ends of the limited luma range of video, so conversion to and from RGB
// does not clip them.
constexpr guint8 kWhite = 235;
constexpr guint8 kBlack = 16;
constexpr int kAudioRate = 44100;
// The sample rates in the recipes divide evenly by 25: 44100 gives 1764 samples a buffer, 48000
// gives 1920, 11025 gives 441 and 8000 gives 320. A rate that did not would make the sound shorter
// than the video.
constexpr int kAudioBuffersPerSecond = 25;

struct FormatRecipe {
    const char* name;
    const char* extension;
    const char* video;   // encoder chain; %1 is the key interval
    const char* audio;   // encoder chain, or null for a video-only format
    const char* muxer;
    // What sets the kind apart; the defaults make a plain clip.
    struct Traits {
        // Appended directly after the frame rate, so a value that is not empty starts with a
        // comma.
        const char* caps = "";          // more of the raw video caps
        const char* pixelFormat = "I420";
        int width = 320;
        int height = 240;
        FrameRate rate = {};
        int frames = 75;
        int audioRate = kAudioRate;
        int audioChannels = 2;
        const char* videoPad = "mux.";  // the muxer's input, by pad where the muxer needs it
        const char* audioPad = "mux.";
        GstClockTime videoOffset = 0;   // the first frame's stamp
        GstClockTime audioOffset = 0;
        bool variableSpacing = false;   // frames 1, 2 and 3 periods of the rate apart, in turn
        int rotation = 0;               // degrees clockwise the picture is to be turned for showing
        bool runningTimeStamps = false; // for muxers that take the encoder's stamps as they are
    } traits = {};
};

// With b-adapt off the encoder places its B-frames in a fixed pattern instead of choosing by
// content, so frames are stored in another order than they are shown.
constexpr const char* kH264 = "x264enc speed-preset=superfast bframes=2 b-adapt=false key-int-max=%1 ! video/x-h264,profile=main ! h264parse";

constexpr const char* kInterlacedH264 = "x264enc speed-preset=superfast interlaced=true bframes=2 b-adapt=false key-int-max=%1 ! video/x-h264,profile=high ! h264parse";
// The sound carries the clock reference; the packet ids are those camcorders use.
constexpr const char* kM2tsMuxer = "mpegtsmux m2ts-mode=true prog-map=\"program_map,sink_4113=1,sink_4352=1,PCR_1=sink_4352\"";

const FormatRecipe& Recipe(ClipFormat format)
{
    static const FormatRecipe recipes[] = {
        { "mp4-h264", "mp4", kH264, "lamemp3enc ! mpegaudioparse", "mp4mux" },
        { "avi-h264-mp3", "avi", kH264, "lamemp3enc ! mpegaudioparse", "avimux" },
        { "avi-mpeg4-mp2", "avi", "avenc_mpeg4 gop-size=%1 bitrate=800000", "avenc_mp2", "avimux" },
        { "mpeg-ps", "mpg", "mpeg2enc format=3 max-gop-size=%1 min-gop-size=%1", "twolamemp2enc", "mplex format=3" },
        { "webm-vp8", "webm", "vp8enc deadline=1 keyframe-max-dist=%1 target-bitrate=800000", "vorbisenc", "webmmux" },
        { "dv-avi", "avi", "avenc_dvvideo", nullptr, "avimux", { .caps = ",pixel-aspect-ratio=16/15", .width = 720, .height = 576 } },
        // The picture starts late, as in camcorder files.
        { "m2ts-interlaced", "m2ts", kInterlacedH264, "avenc_ac3 ! ac3parse", kM2tsMuxer, {
            .caps = ",interlace-mode=interleaved,field-order=top-field-first", .audioRate = 48000,
            .videoPad = "mux.sink_4113", .audioPad = "mux.sink_4352", .videoOffset = 1400 * GST_MSECOND } },
        // Picture and sound start together: the muxer writes the program tables with the first
        // packet of the stream that carries the clock reference, after the first picture's.
        { "m2ts-video-first", "m2ts", kInterlacedH264, "avenc_ac3 ! ac3parse", kM2tsMuxer, {
            .caps = ",interlace-mode=interleaved,field-order=top-field-first", .audioRate = 48000,
            .videoPad = "mux.sink_4113", .audioPad = "mux.sink_4352" } },
        { "dv", "dv", "avenc_dvvideo", "audio/x-raw,format=S16LE", "avmux_dv", {
            .caps = ",pixel-aspect-ratio=16/15", .width = 720, .height = 576, .audioRate = 48000 } },
        { "vob", "vob", "mpeg2enc format=3 interlace-mode=1 max-gop-size=%1 min-gop-size=%1 ! mpegvideoparse", "avenc_ac3 ! ac3parse", "avmux_vob", {
            .caps = ",interlace-mode=interleaved", .width = 720, .height = 576, .frames = 50, .audioRate = 48000 } },
        { "mov-rotated", "mov", kH264, "voaacenc ! aacparse", "qtmux", { .rotation = 90 } },
        { "mp4-variable", "mp4", "x264enc speed-preset=superfast bframes=0 key-int-max=%1 ! video/x-h264,profile=high ! h264parse",
            "voaacenc ! aacparse", "mp4mux", { .rate = { 60, 1 }, .frames = 60, .variableSpacing = true } },
        { "mkv-offset", "mkv", kH264, "vorbisenc", "matroskamux", { .videoOffset = 21 * GST_MSECOND } },
        { "mp4-10bit", "mp4", "x264enc speed-preset=superfast bframes=2 b-adapt=false key-int-max=%1 ! video/x-h264,profile=high-10 ! h264parse",
            "voaacenc ! aacparse", "mp4mux", { .pixelFormat = "I420_10LE" } },
        { "flv", "flv", "avenc_flv gop-size=%1 bitrate=800000", "lamemp3enc ! mpegaudioparse", "flvmux", { .rate = { 30000, 1001 }, .frames = 90 } },
        { "asf-wmv", "wmv", "avenc_wmv2 gop-size=%1 bitrate=800000", "avenc_wmav2", "asfmux",
            { .rate = { 30, 1 }, .frames = 90, .runningTimeStamps = true } },
        { "3gp", "3gp", "avenc_h263 gop-size=%1 bitrate=256000", "amrnbenc", "3gppmux", {
            .width = 176, .height = 144, .rate = { 15, 1 }, .frames = 45, .audioRate = 8000, .audioChannels = 1 } },
        { "mp4-hevc", "mp4", "x265enc speed-preset=superfast key-int-max=%1 option-string=\"bframes=2:b-adapt=0\" ! video/x-h265,profile=main ! h265parse",
            "voaacenc ! aacparse", "mp4mux", { .rate = { 30, 1 } } },
        { "avi-mjpeg", "avi", "jpegenc quality=85", "audio/x-raw,format=S16LE", "avimux", {
            .rate = { 30, 1 }, .audioRate = 11025, .audioChannels = 1 } },
    };
    // The format's value is the index, so the rows must keep the order of the ClipFormat
    // enumerators. The table is static, and the returned reference stays valid.
    return recipes[int(format)];
}

// Periods of the rate from the first frame to frame `number`.
gint64 PeriodsTo(const FormatRecipe& recipe, int number)
{
    if (!recipe.traits.variableSpacing)
        return number;
    // Gaps of 1, 2 and 3 periods make a cycle of 6: frames 0 to 5 start at periods 0, 1, 3, 6, 7
    // and 9. Sixty frames thus span 120 periods, two seconds at 60 a second.
    static constexpr int kCycle[] = { 0, 1, 3 };
    return gint64(number / 3) * 6 + kCycle[number % 3];
}

QString PipelineText(const ClipRequest& request, const QString& target)
{
    const FormatRecipe& recipe = Recipe(request.format);
    const FrameRate rate = request.rate;
    // The key interval replaces the encoder chain's own %1 before the chain is inserted; left in,
    // it would be the lowest marker and swallow the next argument. The names frames, videoout,
    // audioout and mux are looked up in the finished pipeline, so they must match there.
    QString text = QStringLiteral("appsrc name=frames format=time caps=video/x-raw,format=%7,width=%1,height=%2,framerate=%3/%4%5 ! queue ! %6 ! queue name=videoout ! %8 ")
                       .arg(request.width).arg(request.height).arg(rate.numerator).arg(rate.denominator).arg(QLatin1String(recipe.traits.caps))
                       .arg(QString::fromLatin1(recipe.video).replace(QLatin1String("%1"), QString::number(request.keyInterval)))
                       .arg(QLatin1String(recipe.traits.pixelFormat), QLatin1String(recipe.traits.videoPad));
    // A recipe without a sound encoder gives a silent clip even when the request asks for sound.
    if (request.audio && recipe.audio) {
        // As long as the video, in buffers of 40 ms.
        const gint64 periods = PeriodsTo(recipe, request.frames);
        // Rounds up to whole buffers, so the sound is never shorter than the video: 90 frames at
        // 30000/1001 last 3.003 seconds and get 76 buffers, 3.04 seconds.
        const gint64 buffers = (periods * rate.denominator * kAudioBuffersPerSecond + rate.numerator - 1) / rate.numerator;
        const QString offset = recipe.traits.audioOffset ? QStringLiteral(" timestamp-offset=%1").arg(recipe.traits.audioOffset) : QString();
        text += QStringLiteral("audiotestsrc num-buffers=%1 samplesperbuffer=%2 freq=440%6 ! audio/x-raw,rate=%3,channels=%7 ! audioconvert ! %4 ! queue name=audioout ! %5 ")
                    .arg(buffers).arg(recipe.traits.audioRate / kAudioBuffersPerSecond).arg(recipe.traits.audioRate)
                    .arg(QLatin1String(recipe.audio), QLatin1String(recipe.traits.audioPad), offset).arg(recipe.traits.audioChannels);
    }
    // The muxer and the target go in together, so a percent sign in the path is left alone.
    text += QStringLiteral("%1 name=mux ! filesink location=\"%2\"").arg(recipe.muxer, target);
    return text;
}

// Fills `count` samples of a row, of one byte or, in 10-bit formats, of two.
void FillSamples(guint8* row, int first, int count, guint8 value, bool wide)
{
    if (!wide) {
        memset(row + first, value, count);
        return;
    }
    // The cast comes before the addition, so the start counts samples and not bytes.
    auto* samples = reinterpret_cast<guint16*>(row) + first;
    // Two more bits make the value four times as large: 235 becomes 940, 16 becomes 64 and 128
    // becomes 512.
    std::fill(samples, samples + count, guint16(value << 2));
}

// Fills an I420 frame (8 or 10 bits): luma squares by bit, neutral chroma. A picture to be
// turned for showing is drawn turned back, so that it reads upright once shown.
GstBuffer* CodedFrame(int number, const ClipRequest& request)
{
    const FormatRecipe& recipe = Recipe(request.format);
    const int width = request.width;
    const int height = request.height;
    GstVideoInfo info;
    gst_video_info_set_format(&info, gst_video_format_from_string(recipe.traits.pixelFormat), width, height);
    const bool wide = GST_VIDEO_INFO_COMP_DEPTH(&info, 0) > 8;
    const bool turned = recipe.traits.rotation == 90;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, info.size, nullptr);
    GstVideoFrame frame;
    gst_video_frame_map(&frame, &info, buffer, GST_MAP_WRITE);
    auto* luma = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int y = 0; y < height; ++y) {
        for (int band = 0; band < kGrid; ++band) {
            // Turned a quarter clockwise, the stored column is the shown row and the stored
            // row, from the bottom, the shown column.
            const int row = turned ? band : y * kGrid / height;
            // In a turned picture of 240 rows, the bottom row 239 gives shown column 0 and the top
            // row gives column 3.
            const int column = turned ? (height - 1 - y) * kGrid / height : band;
            // The top left square is the highest bit and the bottom right one the lowest. Frame 5,
            // binary 101, is white in the bottom row at columns 1 and 3.
            const int bit = 15 - (row * kGrid + column);
            // Multiplying before dividing makes neighbouring squares meet exactly and the last one
            // end at the full width, even where the width is no multiple of 4.
            const int x0 = band * width / kGrid;
            const int x1 = (band + 1) * width / kGrid;
            FillSamples(luma + y * stride, x0, x1 - x0, (number >> bit) & 1 ? kWhite : kBlack, wide);
        }
    }
    for (int plane = 1; plane < 3; ++plane) {
        auto* chroma = static_cast<guint8*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
        const int chromaStride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
        for (int y = 0; y < GST_VIDEO_FRAME_COMP_HEIGHT(&frame, plane); ++y)
            FillSamples(chroma + y * chromaStride, 0, GST_VIDEO_FRAME_COMP_WIDTH(&frame, plane), 128, wide);
    }
    gst_video_frame_unmap(&frame);
    GST_BUFFER_PTS(buffer) = recipe.traits.videoOffset + ClipFrameStart(request, number);
    // Taken from the next frame's start, so the duration ends exactly where that frame begins,
    // despite rounding and with variable spacing too.
    GST_BUFFER_DURATION(buffer) = ClipFrameStart(request, number + 1) - ClipFrameStart(request, number);
    return buffer;
}

// qtmux writes no rotation of its own: the matrix of the video track's header (the one with a
// picture size) is set to a quarter turn clockwise, as phones write it.
bool WriteRotationMatrix(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = file.readAll();
    const auto word = [&](qsizetype at) { return qFromBigEndian<quint32>(data.constData() + at); };
    qsizetype moov = 0;
    // Walks the top-level boxes, each of which starts with a big-endian size and a four-letter
    // type. A size below 8 still moves on by 8, so the loop cannot stand still.
    while (moov + 8 <= data.size() && data.mid(moov + 4, 4) != "moov")
        moov += qMax<quint32>(word(moov), 8);
    if (moov + 8 > data.size())
        return false;
    // The nine matrix words of 4 bytes run from 48 to 84, where the width begins.
    constexpr qsizetype kMatrix = 48;   // in a version 0 track header, from its size field
    constexpr qsizetype kWidth = 84;
    // The first entries are in 16.16 fixed point, so 0x10000 is 1 and 0xFFFF0000 is -1; the last
    // is 1 in 2.30. A point x, y goes to -y, x, which is a clockwise quarter turn with y pointing
    // down.
    constexpr quint32 kQuarterTurn[9] = { 0, 0x10000, 0, 0xFFFF0000u, 0, 0, 0, 0, 0x40000000 };
    const qsizetype moovEnd = moov + word(moov);
    bool written = false;
    // The search finds the type, which lies 4 bytes behind the start of its box, and stops at the
    // end of the moov box so that media data is not touched.
    for (qsizetype at = data.indexOf("tkhd", moov); at > 0 && at < moovEnd; at = data.indexOf("tkhd", at + 4)) {
        const qsizetype header = at - 4;
        // Other versions have longer time fields and so other offsets, and a sound track has a
        // width of 0.
        if (data[at + 4] != 0 || word(header + kWidth) == 0)
            continue;
        for (int i = 0; i < 9; ++i)
            qToBigEndian(kQuarterTurn[i], data.data() + header + kMatrix + 4 * i);
        written = true;
    }
    // If no header matched, the result is false and the clip counts as failed, rather than being
    // cached without its rotation. The length is unchanged, so writing from the start replaces the
    // file exactly.
    return written && file.seek(0) && file.write(data) == data.size();
}

// mplex refuses a buffer that comes before all of its streams are set up, and the queue that
// sent it stops for good; the audio, quickly encoded, often comes first. So the first buffer
// of each stream waits until every input of the muxer has its caps.
class MuxerInputsReady {
public:
    explicit MuxerInputsReady(GstElement* pipeline)
        : m_muxer(gst_bin_get_by_name(GST_BIN(pipeline), "mux"))
    {
        // A silent clip has no audioout queue, so the lookup finds nothing and that name is
        // skipped.
        for (const char* name : { "videoout", "audioout" }) {
            if (GstElement* queue = gst_bin_get_by_name(GST_BIN(pipeline), name)) {
                GstPad* pad = gst_element_get_static_pad(queue, "src");
                // The probe keeps a bare pointer to this object, which must therefore outlive the
                // streaming; Encode holds it until FinishPipeline has stopped the pipeline.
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
    // The probes point at this one object, and a copy would release the muxer a second time.
    MuxerInputsReady(const MuxerInputsReady&) = delete;
    MuxerInputsReady& operator=(const MuxerInputsReady&) = delete;

private:
    static gboolean HasCaps(GstElement*, GstPad* pad, gpointer ready)
    {
        *static_cast<bool*>(ready) = *static_cast<bool*>(ready) && gst_pad_has_current_caps(pad);
        // Continues the walk over the pads; the answer is collected in the flag, which stays false
        // once one pad lacks caps.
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
        // Waits on the streaming thread of one queue while the other stream runs on its own. A
        // stream's caps travel ahead of its first buffer, so two waiting streams do not block each
        // other. After 10000 sleeps of a millisecond the buffer goes on regardless, so a stalled
        // branch cannot hang the run here.
        for (int waited = 0; inputs->m_muxer && !inputs->Ready() && waited < 10000; ++waited)
            g_usleep(1000);
        // Removes the probe and lets the buffer pass, so later buffers are not checked.
        return GST_PAD_PROBE_REMOVE;
    }

    GstElement* m_muxer;
};

// The libav video encoders stamp their output 1000 hours into a segment that starts there;
// asfmux writes those stamps as they are, and asfdemux then finds no picture within the file's
// preroll. This hands the muxer running times in a segment from 0.
class RunningTimeStamps {
public:
    explicit RunningTimeStamps(GstElement* pipeline)
    {
        // Until a segment event arrives, stamps are measured in a plain segment from 0 and stay as
        // they are.
        gst_segment_init(&m_segment, GST_FORMAT_TIME);
        GstElement* queue = gst_bin_get_by_name(GST_BIN(pipeline), "videoout");
        GstPad* pad = gst_element_get_static_pad(queue, "src");
        gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM), &RunningTimeStamps::Restamp, this, nullptr);
        gst_object_unref(pad);
        gst_object_unref(queue);
    }

private:
    static GstPadProbeReturn Restamp(GstPad*, GstPadProbeInfo* info, gpointer self)
    {
        GstSegment& segment = static_cast<RunningTimeStamps*>(self)->m_segment;
        if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info); event && GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
            // The encoder's segment is kept for converting the buffers that follow, before the
            // muxer is given one from 0 in its place.
            gst_event_copy_segment(event, &segment);
            GstSegment fromZero;
            gst_segment_init(&fromZero, GST_FORMAT_TIME);
            // Replacing the item in a probe means releasing the old event and handing over the new
            // one.
            gst_event_unref(event);
            GST_PAD_PROBE_INFO_DATA(info) = gst_event_new_segment(&fromZero);
        } else if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
            // This may return a copy, so the probe info has to be given the resulting pointer
            // below.
            GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
            // With a segment that starts at 1000 hours, a stamp of 1000 hours and 40 ms becomes 40
            // ms. A stamp outside the segment turns into no stamp at all.
            GST_BUFFER_PTS(buffer) = gst_segment_to_running_time(&segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
            GST_BUFFER_DTS(buffer) = gst_segment_to_running_time(&segment, GST_FORMAT_TIME, GST_BUFFER_DTS(buffer));
            GST_PAD_PROBE_INFO_DATA(info) = buffer;
        }
        return GST_PAD_PROBE_OK;
    }

    GstSegment m_segment;
};

// Waits for the end of `pipeline`, then stops and releases it; false on an error or time-out.
bool FinishPipeline(GstElement* pipeline, GstClockTime timeout)
{
    GstBus* bus = gst_element_get_bus(pipeline);
    // Returns null when the time runs out, which then counts as a failure just like an error
    // message.
    GstMessage* end = gst_bus_timed_pop_filtered(bus, timeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    // Must come before the last reference goes. It also ends the streaming threads, so the
    // callers' probes are not called after this function returns.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ended;
}

bool Encode(const ClipRequest& request, const QString& target)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(PipelineText(request, target).toUtf8().constData(), &error);
    // The parser can return a pipeline and an error together, for instance when it could build
    // only part of the text; that counts as a failure too.
    if (!pipeline || error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    // The probes must be in place before the pipeline plays, or the first buffers could pass
    // without them.
    const MuxerInputsReady inputs(pipeline);
    std::optional<RunningTimeStamps> restamped;
    if (Recipe(request.format).traits.runningTimeStamps)
        restamped.emplace(pipeline);
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    // Pushing blocks once 8 MiB are queued, so raw frames do not pile up in memory when the
    // encoder is slower. An I420 frame of 320 by 240 takes 115200 bytes, so about 72 of them fit.
    g_object_set(source, "max-bytes", guint64(8) << 20, "block", TRUE, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The push takes over the buffer, so nothing is released here.
    for (int number = 0; number < request.frames; ++number)
        gst_app_src_push_buffer(GST_APP_SRC(source), CodedFrame(number, request));
    // Without the end of stream the muxer would not finish its file and FinishPipeline would wait
    // until its time-out.
    gst_app_src_end_of_stream(GST_APP_SRC(source));
    gst_object_unref(source);
    const bool made = FinishPipeline(pipeline, 120 * GST_SECOND);
    // The rotation is patched in only after the pipeline has stopped, when the file is complete
    // and closed.
    return made && (Recipe(request.format).traits.rotation == 0 || WriteRotationMatrix(target));
}

QString CacheFolder()
{
    // The folder is made on the first call and the path is kept for later ones. The user's name in
    // it keeps the clips of different users on one machine apart.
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
    // The partial file lies beside its target, on the same file system, where a rename is a single
    // step.
    return QStringLiteral("%1.%2.part").arg(path).arg(QCoreApplication::applicationPid());
}

bool MoveIntoPlace(const QString& partial, const QString& path)
{
    // The C function replaces an existing target, which QFile::rename refuses to do.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    QFile::remove(partial);
    // A failed rename is no loss if another process has already put the file there.
    return QFileInfo::exists(path);
}

} // namespace

// Copies the recipe's size, rate, frame count and whether it has sound. The key interval is not
// set here and keeps the default of ClipRequest.
ClipRequest DefaultClip(ClipFormat format)
{
    const FormatRecipe& recipe = Recipe(format);
    ClipRequest request;
    request.format = format;
    request.width = recipe.traits.width;
    request.height = recipe.traits.height;
    request.rate = recipe.traits.rate;
    request.frames = recipe.traits.frames;
    request.audio = recipe.audio != nullptr;
    return request;
}

const char* FormatName(ClipFormat format) { return Recipe(format).name; }

GstClockTime FrameStart(FrameRate rate, int number)
{
    // Computed from 0 for each frame, so rounding does not add up: at 30000/1001 frame 1 starts at
    // 33366666 ns and frame 3 at exactly 100100000, not at three times the rounded period.
    return gst_util_uint64_scale(guint64(number), GST_SECOND * guint64(rate.denominator), guint64(rate.numerator));
}

GstClockTime ClipFrameStart(const ClipRequest& request, int number)
{
    // With variable spacing at 60 a second, frame 2 lies 3 periods in and starts at 50 ms.
    return FrameStart(request.rate, int(PeriodsTo(Recipe(request.format), number)));
}

QString TestClip(const ClipRequest& request)
{
    // The name holds a digest of the whole recipe, so a changed recipe never meets an old file.
    const FormatRecipe& kind = Recipe(request.format);
    // The target is left empty because the name is still to be derived from this text. The frame
    // count is added since the video part of the text does not carry it.
    QString recipe = PipelineText(request, QString()) + QString::number(request.frames);
    // These traits act on the stamps or on the finished file and do not show in the pipeline text,
    // so they are added by hand. A new trait of that kind belongs here too.
    if (kind.traits.videoOffset || kind.traits.variableSpacing || kind.traits.rotation || kind.traits.runningTimeStamps)
        recipe += QStringLiteral(" %1 %2 %3 %4").arg(kind.traits.videoOffset).arg(kind.traits.variableSpacing).arg(kind.traits.rotation).arg(kind.traits.runningTimeStamps);
    const QByteArray digest = QCryptographicHash::hash(recipe.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    const QString path = QDir(CacheFolder()).filePath(QStringLiteral("%1-%2.%3")
                                                          .arg(FormatName(request.format), QString::fromLatin1(digest), Recipe(request.format).extension));
    if (QFileInfo::exists(path))
        return path;
    const QString partial = PartialPath(path);
    if (!Encode(request, partial)) {
        // A failed run may leave half a file; removed, it cannot be mistaken for a result.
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
    // Keeps the leading bytes: a fraction of 0.5 leaves the first 500 of 1000.
    const QByteArray head = in.read(qint64(in.size() * fraction));
    // The cut clip.mp4 at one half is named clip.mp4.cut50.mp4, so it keeps the suffix of its
    // format.
    const QString path = QStringLiteral("%1.cut%2.%3").arg(source).arg(int(fraction * 100)).arg(QFileInfo(source).suffix());
    QFile out(PartialPath(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(head) != head.size()) {
        out.remove();
        return {};
    }
    // Closing writes out what is still buffered, which has to happen before the file gets its
    // final name.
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
    // Steps from pixel to pixel: one byte in planar luma, more where the components are packed
    // together.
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
                // Planar formats give the luma directly; for RGB the plain mean of three bytes is
                // enough to tell white from black.
                sum += rgb ? (pixel[0] + pixel[1] + pixel[2]) / 3 : pixel[0];
                ++count;
            }
        }
        const long mean = count ? sum / count : 0;
        // A mean from 91 to 159 is neither white nor black, and one such square makes the whole
        // frame unreadable instead of giving a wrong number.
        if (mean > 90 && mean < 160)
            readable = false;
        // The squares are read row by row from the top left, highest bit first, the same order in
        // which CodedFrame draws them.
        number = number << 1 | (mean >= 128 ? 1 : 0);
    }
    gst_video_frame_unmap(&frame);
    return readable ? number : -1;
}

namespace {

// Notes the decoder's caps and the orientation tag as they pass into the picture branch.
GstPadProbeReturn NoteStreamEvent(GstPad*, GstPadProbeInfo* info, gpointer facts)
{
    auto* found = static_cast<ClipFacts*>(facts);
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    // Only the first caps are kept; later changes do not replace them.
    if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS && found->decodedCaps.isEmpty()) {
        GstCaps* caps = nullptr;
        // The caps still belong to the event and are not released here, unlike the text made from
        // them.
        gst_event_parse_caps(event, &caps);
        gchar* text = gst_caps_to_string(caps);
        found->decodedCaps = QString::fromUtf8(text);
        g_free(text);
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_TAG) {
        GstTagList* tags = nullptr;
        gst_event_parse_tag(event, &tags);
        gchar* orientation = nullptr;
        // The lookup hands out a copy of the string, which has to be freed. A later orientation
        // tag overwrites an earlier one.
        if (gst_tag_list_get_string(tags, GST_TAG_IMAGE_ORIENTATION, &orientation)) {
            found->orientation = QString::fromUtf8(orientation);
            g_free(orientation);
        }
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

ClipFacts ProbeClip(const QString& path)
{
    ClipFacts facts;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    // A file without sound leaves the second branch unlinked; async=false on its sink keeps the
    // pipeline from waiting for a buffer there. With sync=false frames come as fast as they are
    // decoded.
    const QString text = QStringLiteral("uridecodebin uri=\"%1\" name=decoder "
                                        "decoder. ! videoflip name=upright video-direction=auto ! videoconvert ! video/x-raw,format=I420 ! appsink name=frames sync=false "
                                        "decoder. ! audioconvert name=sound ! fakesink sync=false async=false")
                             .arg(QString::fromUtf8(uri));
    g_free(uri);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(text.toUtf8().constData(), &error);
    g_clear_error(&error);
    if (!pipeline)
        return facts;
    GstElement* upright = gst_bin_get_by_name(GST_BIN(pipeline), "upright");
    GstPad* input = gst_element_get_static_pad(upright, "sink");
    // The probe sits before videoflip, so it sees the caps and the tag as decoded, not the picture
    // already turned upright.
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &NoteStreamEvent, &facts, nullptr);
    gst_object_unref(input);
    gst_object_unref(upright);

    GstElement* frames = gst_bin_get_by_name(GST_BIN(pipeline), "frames");
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    // Waits up to 20 seconds for the first picture, so the pull below can ask without waiting.
    gst_element_get_state(pipeline, nullptr, nullptr, 20 * GST_SECOND);
    if (GstSample* opened = gst_app_sink_try_pull_preroll(GST_APP_SINK(frames), 0)) {
        facts.openedOn = ReadFrameNumber(opened);
        gst_sample_unref(opened);
    }
    // A file that opens on a later frame is sent back to 0 so that the lists start at the
    // beginning. An unreadable first picture, -1, causes no seek.
    if (facts.openedOn > 0) {
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
        gst_element_get_state(pipeline, nullptr, nullptr, 20 * GST_SECOND);
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Ends at the end of the stream, or when no frame arrives for 20 seconds. A damaged file
    // therefore gives the frames read so far.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(frames), 20 * GST_SECOND)) {
        facts.starts.push_back(GST_BUFFER_PTS(gst_sample_get_buffer(sample)));
        facts.numbers.push_back(ReadFrameNumber(sample));
        gst_sample_unref(sample);
    }
    gst_object_unref(frames);
    GstElement* sound = gst_bin_get_by_name(GST_BIN(pipeline), "sound");
    GstPad* soundInput = gst_element_get_static_pad(sound, "sink");
    // The decoder links this pad only when it finds a sound stream. The answer is taken before the
    // pipeline is shut down.
    facts.audio = gst_pad_is_linked(soundInput);
    gst_object_unref(soundInput);
    gst_object_unref(sound);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return facts;
}

bool RunPipeline(const QString& description)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline || error) {
        g_clear_error(&error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Releases the pipeline as well, whether it ended, failed or took longer than a minute.
    return FinishPipeline(pipeline, 60 * GST_SECOND);
}
