// Video recorded turned (a phone held upright) is shown upright: picture, native size, video
// window and the probe's figures follow the stream's orientation tag.

#include "tests/graph/graph_fixture.h"

#include "deinterlace/deinterlace_filter.h"
#include "platform/video/frame_image.h"
#include "platform/video/upright_renderer.h"
#include "tests/row_name.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtEndian>

#include <gtest/gtest.h>

#include <optional>

namespace {

// How a clip was recorded: the turn its tag asks for (none: no tag), and whether it is
// coded interlaced.
struct Recording {
    std::optional<int> tagged;
    int storedTurn = 0; // how far the stored pictures are turned back from upright
    bool interlaced = false;
};

// The 16.16 fixed-point figures a, b, c, d of the track matrix that make a demuxer report
// each turn; the MP4 muxer here writes none from a tag.
struct TrackMatrix {
    int degrees;
    quint32 a, b, c, d;
    const char* storedDirection; // videoflip's direction that stores upright pictures so turned
};
constexpr quint32 kOne = 0x00010000;
constexpr quint32 kMinusOne = 0xFFFF0000;
constexpr TrackMatrix kMatrices[] = {
    { 0, kOne, 0, 0, kOne, "identity" },
    { 90, 0, kOne, kMinusOne, 0, "90l" },
    { 180, kMinusOne, 0, 0, kMinusOne, "180" },
    { 270, 0, kMinusOne, kOne, 0, "90r" },
};

const TrackMatrix& MatrixFor(int degrees)
{
    for (const TrackMatrix& matrix : kMatrices) {
        if (matrix.degrees == degrees)
            return matrix;
    }
    return kMatrices[0];
}

// Writes the matrix into the header of the picture track (the one with a width).
bool PatchTrackMatrix(const QString& path, const TrackMatrix& matrix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray data = file.readAll();
    bool patched = false;
    for (qsizetype at = data.indexOf("tkhd"); at >= 0; at = data.indexOf("tkhd", at + 4)) {
        // Type, version and flags, then times of 32 or 64 bits, ids and sound figures.
        const qsizetype matrixAt = at + (data[at + 4] == 1 ? 56 : 44);
        if (matrixAt + 44 > data.size())
            return false;
        auto word = [&](qsizetype offset) {
            return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + offset));
        };
        if (word(matrixAt + 36) == 0)
            continue; // a sound track
        const quint32 values[] = { matrix.a, matrix.b, 0, matrix.c, matrix.d };
        for (int i = 0; i < 5; ++i)
            qToBigEndian(values[i], reinterpret_cast<uchar*>(data.data() + matrixAt + 4 * i));
        patched = true;
    }
    return patched && file.seek(0) && file.write(data) == data.size();
}

// A numbered clip as a phone stores it: upright pictures (portrait for a quarter turn)
// turned back and coded so, with the tag that turns them upright again. Neither turned nor
// tagged, it is the plain test clip.
QString RecordedClip(const QTemporaryDir& folder, const Recording& recording)
{
    const bool quarter = recording.storedTurn % 180 != 0;
    ClipRequest upright = DefaultClip(ClipFormat::Mp4H264);
    if (quarter)
        std::swap(upright.width, upright.height);
    const QString source = TestClip(upright);
    if (source.isEmpty() || (!recording.tagged && recording.storedTurn == 0 && !recording.interlaced))
        return source;
    const QString target = folder.filePath(QStringLiteral("turned-%1-%2%3.mp4")
                                               .arg(recording.storedTurn)
                                               .arg(recording.tagged ? *recording.tagged : -1)
                                               .arg(recording.interlaced ? "i" : "p"));
    // The sound queue holds what the demuxer gives while the encoder waits for pictures.
    const QString transcode = QStringLiteral(
        "filesrc location=\"%1\" ! qtdemux name=demux "
        "demux.video_0 ! queue ! h264parse ! avdec_h264 ! videoflip video-direction=%2 ! "
        "x264enc speed-preset=superfast bframes=2 b-adapt=false key-int-max=12 interlaced=%3 ! video/x-h264,profile=main ! "
        "h264parse ! queue ! mp4mux name=mux ! filesink location=\"%4\" "
        "demux.audio_0 ! queue max-size-time=0 max-size-buffers=0 max-size-bytes=0 ! mpegaudioparse ! mux.")
                                  .arg(source, QString::fromLatin1(MatrixFor(recording.storedTurn).storedDirection),
                                       recording.interlaced ? QStringLiteral("true") : QStringLiteral("false"), target);
    if (!RunPipeline(transcode))
        return {};
    if (recording.tagged && !PatchTrackMatrix(target, MatrixFor(*recording.tagged)))
        return {};
    return target;
}

void OpenFilePaused(CGraphWrapper& graph, const QString& path)
{
    graph.ResetGraph(false);
    graph.RenderFile(path);
    graph.Pause();
    graph.WaitForState();
    graph.ProcessEvents(nullptr);
}

QSize ShownSize(CGraphWrapper& graph)
{
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    GstSample* sample = renderer ? VideoRendererLastSample(renderer.Get()) : nullptr;
    const QSize size = sample ? DisplaySize(gst_sample_get_caps(sample)) : QSize();
    if (sample)
        gst_sample_unref(sample);
    return size;
}

GstCaps* CapsOf(GstElement* element, const char* pad)
{
    GstPad* found = gst_element_get_static_pad(element, pad);
    GstCaps* caps = found ? gst_pad_get_current_caps(found) : nullptr;
    if (found)
        gst_object_unref(found);
    return caps;
}

// The decoder's frames reach the renderer as they are: same format, same size.
bool RendererTakesDecodedFrames(CGraphWrapper& graph)
{
    GstPtr<GstElement> queue = GstPtr<GstElement>::Adopt(gst_bin_get_by_name(graph.GetGraphBuilder().Get(), "video-queue"));
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    GstCaps* decoded = CapsOf(queue.Get(), "src");
    GstCaps* shown = CapsOf(renderer.Get(), "sink");
    const bool same = decoded && shown && gst_caps_is_equal(decoded, shown);
    for (GstCaps* caps : { decoded, shown }) {
        if (caps)
            gst_caps_unref(caps);
    }
    return same;
}

constexpr int kReadFrames[] = { 1, 30, 61 };

// A move to the next frame is a step, whose frame may come after the state has settled.
void ShowFrameAt(CGraphWrapper& graph, int frame)
{
    graph.SetCurrentPosition(frame * kClipFrameTime);
    graph.SettleOnShownFrame(0);
}

struct UprightCase {
    const char* name;
    Recording recording;
    QSize shown;
    bool readsUpright; // the frame numbers read from the pictures shown
};

const UprightCase kUprightCases[] = {
    { "untagged", { std::nullopt, 0 }, { 320, 240 }, true },
    { "turned90", { 90, 90 }, { 240, 320 }, true },
    { "turned180", { 180, 180 }, { 320, 240 }, true },
    { "turned270", { 270, 270 }, { 240, 320 }, true },
    // What a player that ignores the tag would show: the stored pictures read wrong.
    { "sidewaysWithoutTag", { std::nullopt, 90 }, { 320, 240 }, false },
};

class UprightPicture : public ::testing::TestWithParam<UprightCase> {
protected:
    QTemporaryDir m_folder;
};

TEST_P(UprightPicture, FollowsTheTagInPictureNativeSizeAndVideoWindow)
{
    const UprightCase& row = GetParam();
    const QString clip = RecordedClip(m_folder, row.recording);
    ASSERT_FALSE(clip.isEmpty());
    QWidget owner;
    owner.resize(400, 400);
    owner.show();
    CGraphWrapper graph;
    graph.SetOwnerWindow(&owner);
    OpenFilePaused(graph, clip);
    ASSERT_TRUE(graph.UpdateVideoWindow(true));

    EXPECT_EQ(QSize(graph.GetVideoWidth(), graph.GetVideoHeight()), row.shown);
    EXPECT_EQ(ShownSize(graph), row.shown);
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    EXPECT_EQ(VideoRendererRotation(renderer.Get()), row.recording.tagged);
    if (!row.recording.tagged) {
        EXPECT_TRUE(RendererTakesDecodedFrames(graph)) << "an untagged file plays as before";
    }
    // Maximum size in a square owner: the long side of the picture fills it.
    RECT rect {};
    ASSERT_TRUE(graph.GetVideoWindowRect(&rect));
    const bool portrait = row.shown.height() > row.shown.width();
    EXPECT_EQ(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)),
              portrait ? QRect(50, 0, 300, 400) : QRect(0, 50, 400, 300));

    for (const int frame : kReadFrames) {
        ShowFrameAt(graph, frame);
        if (row.readsUpright)
            EXPECT_EQ(ShownFrame(graph), frame);
        else
            EXPECT_NE(ShownFrame(graph), frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, UprightPicture, ::testing::ValuesIn(kUprightCases), RowName());

TEST(UprightPictureDeinterlaced, DeinterlacesTheCodedFieldsBeforeTheTurn)
{
    QTemporaryDir folder;
    const QString clip = RecordedClip(folder, { 90, 90, true });
    ASSERT_FALSE(clip.isEmpty());
    CGraphWrapper graph;
    OpenFilePaused(graph, clip);

    // As the player puts its deinterlacer in front of the renderer.
    graph.Stop();
    graph.WaitForState();
    GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    GstPtr<GstElement> upstream = graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT);
    ASSERT_TRUE(upstream);
    graph.DisconnectPins(renderer.Get(), PINDIR_INPUT);
    HRESULT hr = S_OK;
    GstElement* deinterlacer = CDeInterlaceFilter::CreateInstance(nullptr, &hr);
    ASSERT_TRUE(deinterlacer);
    graph.AddFilter(deinterlacer, "DeInterlace");
    graph.Connect(GST_OBJECT(upstream.Get()), deinterlacer, renderer.Get());
    graph.SetState(kStatePaused);
    graph.SetCurrentPosition(0);
    graph.WaitForState();

    for (const int frame : kReadFrames) {
        ShowFrameAt(graph, frame);
        EXPECT_EQ(ShownFrame(graph), frame);
    }
    GstCaps* fields = CapsOf(deinterlacer, "src");
    ASSERT_TRUE(fields);
    EXPECT_EQ(DisplaySize(fields), QSize(320, 240)) << "the deinterlacer works on the pictures as coded";
    gst_caps_unref(fields);
    EXPECT_EQ(ShownSize(graph), QSize(240, 320));
}

// A stream whose tag changes while it plays: frames 4 to 8 are to be turned.
struct TagAt {
    int frame;
    const char* orientation;
};
constexpr TagAt kTagsInStream[] = { { 4, "rotate-90" }, { 9, "rotate-0" } };
constexpr int kStreamFps = 25;

GstPadProbeReturn TagBeforeFrame(GstPad* pad, GstPadProbeInfo* info, gpointer)
{
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const int frame = int(gst_util_uint64_scale_round(GST_BUFFER_PTS(buffer), kStreamFps, GST_SECOND));
    for (const TagAt& tag : kTagsInStream) {
        if (tag.frame == frame)
            gst_pad_push_event(pad, gst_event_new_tag(gst_tag_list_new(GST_TAG_IMAGE_ORIENTATION, tag.orientation, nullptr)));
    }
    return GST_PAD_PROBE_OK;
}

TEST(UprightPictureInStream, FollowsAChangeOfOrientationWhilePlaying)
{
    GError* error = nullptr;
    GstElement* source = gst_parse_bin_from_description(
        "videotestsrc num-buffers=14 ! capsfilter caps=video/x-raw,format=I420,width=320,height=240,framerate=25/1", TRUE, &error);
    ASSERT_TRUE(source) << (error ? error->message : "");
    GstPad* output = gst_element_get_static_pad(source, "src");
    gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_BUFFER, TagBeforeFrame, nullptr, nullptr);
    gst_object_unref(output);

    CGraphWrapper graph;
    graph.ResetGraph(false);
    const int fd = graph.GetEventHandle();
    graph.RenderSource(source);
    EventRecorder recorder;
    graph.Run();
    ASSERT_TRUE(recorder.WaitFor(graph, fd, EC_COMPLETE));

    std::vector<QSize> sizes;
    for (const EventRecorder::Event& event : recorder.events) {
        if (event.code == EC_VIDEO_SIZE_CHANGED)
            sizes.push_back(QSize(int(event.param1 & 0xFFFF), int((event.param1 >> 16) & 0xFFFF)));
    }
    const std::vector<QSize> expected = { { 320, 240 }, { 240, 320 }, { 320, 240 } };
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(QSize(graph.GetVideoWidth(), graph.GetVideoHeight()), QSize(320, 240));
}

struct ProbeCase {
    const char* name;
    Recording recording;
    const char* figures; // the end of what the probe prints
};

const ProbeCase kProbeCases[] = {
    { "untagged", { std::nullopt, 0 }, "\nwidth=320\nheight=240\n" },
    { "turned90", { 90, 90 }, "\nwidth=240\nheight=320\nrotation=90\n" },
};

class UprightProbe : public ::testing::TestWithParam<ProbeCase> { };

TEST_P(UprightProbe, PrintsTheUprightSizeAndTheTurn)
{
    const ProbeCase& row = GetParam();
    QTemporaryDir folder;
    const QString clip = RecordedClip(folder, row.recording);
    ASSERT_FALSE(clip.isEmpty());
    QProcess probe;
    probe.start(QStringLiteral(VUZU_PROBE), { clip });
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(out.endsWith(QLatin1String(row.figures))) << qPrintable(out);
}

INSTANTIATE_TEST_SUITE_P(Recordings, UprightProbe, ::testing::ValuesIn(kProbeCases), RowName());

} // namespace
