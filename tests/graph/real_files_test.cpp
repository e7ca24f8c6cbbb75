// Files as cameras, phones and archives write them, made here with GStreamer's own encoders
// and muxers: each has the trait of its kind, and a seek to any time shows the frame whose
// stamps cover it, at the ends too, with the deinterlacer in the graph and without.

#include "deinterlace/deinterlace_element.h"
#include "engine/video_player.h"
#include "tests/graph/graph_fixture.h"
#include "tests/row_name.h"

#include <QFile>
#include <QWidget>

#include <gst/app/gstappsink.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

QByteArray FileHead(const QString& path, int bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

std::vector<GstClockTime> Spacings(const ClipFacts& facts)
{
    std::vector<GstClockTime> spacings;
    for (size_t i = 1; i < facts.starts.size(); ++i)
        spacings.push_back(facts.starts[i] - facts.starts[i - 1]);
    return spacings;
}

// Whole milliseconds, and so unevenly spaced at rates whose frames last no whole number.
bool MillisecondStamps(const ClipFacts& facts)
{
    const std::vector<GstClockTime> spacings = Spacings(facts);
    const bool whole = std::all_of(facts.starts.begin(), facts.starts.end(), [](GstClockTime t) { return t % GST_MSECOND == 0; });
    return whole && std::set<GstClockTime>(spacings.begin(), spacings.end()).size() > 1;
}

bool Interlaced(const ClipFacts& facts) { return !facts.decodedCaps.contains(QLatin1String("interlace-mode=(string)progressive")); }

// 192-byte packets: a 4-byte time code before each sync byte.
bool M2tsPackets(const QString& path)
{
    const QByteArray head = FileHead(path, 2 * 192);
    return head.size() == 384 && head[4] == 0x47 && head[196] == 0x47 && QFile(path).size() % 192 == 0;
}

int FirstPacketId(const QString& path)
{
    const QByteArray head = FileHead(path, 7);
    return head.size() == 7 ? (quint8(head[5]) & 0x1F) << 8 | quint8(head[6]) : -1;
}

// The video as the demuxer gives it, before any decoder: its caps, its frames and how many of
// them are key frames.
struct CodedVideo {
    QString caps;
    int frames = 0;
    int keyFrames = 0;
};

CodedVideo ProbeCodedVideo(const QString& path, const char* codedCaps)
{
    CodedVideo coded;
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    const QString text = QStringLiteral("uridecodebin uri=\"%1\" caps=\"%2\" name=decoder decoder. ! appsink name=coded sync=false caps=\"%2\"")
                             .arg(QString::fromUtf8(uri), QLatin1String(codedCaps));
    g_free(uri);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(text.toUtf8().constData(), &error);
    g_clear_error(&error);
    if (!pipeline)
        return coded;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "coded");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 20 * GST_SECOND)) {
        if (coded.caps.isEmpty()) {
            gchar* caps = gst_caps_to_string(gst_sample_get_caps(sample));
            coded.caps = QString::fromUtf8(caps);
            g_free(caps);
        }
        ++coded.frames;
        coded.keyFrames += !GST_BUFFER_FLAG_IS_SET(gst_sample_get_buffer(sample), GST_BUFFER_FLAG_DELTA_UNIT);
        gst_sample_unref(sample);
    }
    gst_object_unref(sink);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return coded;
}

struct KindRow {
    std::string name;
    ClipFormat format;
    // The trait that makes the file one of its kind, as a plain decoding pipeline finds it.
    bool (*trait)(const ClipFacts& facts, const QString& path);
};

const KindRow kKinds[] = {
    { "Mp4H264", ClipFormat::Mp4H264, [](const ClipFacts&, const QString&) { return true; } },
    { "AviH264Mp3", ClipFormat::AviH264Mp3, [](const ClipFacts&, const QString&) { return true; } },
    { "AviMpeg4Mp2", ClipFormat::AviMpeg4Mp2, [](const ClipFacts&, const QString&) { return true; } },
    { "MpegPs", ClipFormat::MpegPs, [](const ClipFacts& f, const QString&) { return f.starts.front() > 0; } },
    { "WebmVp8", ClipFormat::WebmVp8, [](const ClipFacts&, const QString&) { return true; } },
    { "DvAvi", ClipFormat::DvAvi, [](const ClipFacts& f, const QString&) { return Interlaced(f); } },
    // Interlaced, and the first picture 1.5 s after the clock reference starts.
    { "M2tsInterlaced", ClipFormat::M2tsInterlaced, [](const ClipFacts& f, const QString& path) {
         return M2tsPackets(path) && f.starts.front() >= 1400 * GST_MSECOND && Interlaced(f);
     } },
    // The first packet is the picture's (id 0x1011), before the program tables say which
    // stream that is: the demuxer opens past the first key-frame interval.
    { "M2tsVideoFirst", ClipFormat::M2tsVideoFirst, [](const ClipFacts& f, const QString& path) {
         return M2tsPackets(path) && FirstPacketId(path) == 0x1011 && f.openedOn > 0 && Interlaced(f);
     } },
    // DIF frames of 144000 bytes, PAL.
    { "Dv", ClipFormat::Dv, [](const ClipFacts& f, const QString& path) { return QFile(path).size() % 144000 == 0 && Interlaced(f); } },
    // A program stream's pack header first; interlaced.
    { "Vob", ClipFormat::Vob, [](const ClipFacts& f, const QString& path) {
         return FileHead(path, 4) == QByteArray("\x00\x00\x01\xBA", 4) && Interlaced(f) && f.starts.front() > 0;
     } },
    // The numbers read only once the tag has turned the picture upright.
    { "MovRotated", ClipFormat::MovRotated, [](const ClipFacts& f, const QString&) { return f.orientation == QLatin1String("rotate-90"); } },
    // Frames 1, 2 and 3 sixtieths apart (the stream itself says 60 a second; the demuxer gives
    // the average rate).
    { "Mp4Variable", ClipFormat::Mp4Variable, [](const ClipFacts& f, const QString&) {
         const std::vector<GstClockTime> spacings = Spacings(f);
         const std::set<GstClockTime> distinct(spacings.begin(), spacings.end());
         return distinct.size() == 3 && *distinct.begin() < 17 * GST_MSECOND && *distinct.rbegin() == 50 * GST_MSECOND;
     } },
    { "MkvOffset", ClipFormat::MkvOffset, [](const ClipFacts& f, const QString&) { return f.starts.front() == 21 * GST_MSECOND; } },
    { "Mp4TenBit", ClipFormat::Mp4TenBit, [](const ClipFacts& f, const QString&) { return f.decodedCaps.contains(QLatin1String("10LE")); } },
    { "Flv", ClipFormat::Flv, [](const ClipFacts& f, const QString&) { return MillisecondStamps(f); } },
    // 30 frames a second, but the caps do not say so: the demuxer has no rate from the file
    // and puts 25 in its place.
    { "AsfWmv", ClipFormat::AsfWmv, [](const ClipFacts& f, const QString&) {
         return MillisecondStamps(f) && !f.decodedCaps.contains(QLatin1String("framerate=(fraction)30/1"));
     } },
    { "ThreeGp", ClipFormat::ThreeGp, [](const ClipFacts&, const QString& path) { return FileHead(path, 12).mid(8, 3) == "3gp"; } },
    // Main profile, 8-bit 4:2:0.
    { "Mp4Hevc", ClipFormat::Mp4Hevc, [](const ClipFacts& f, const QString& path) {
         const QString caps = ProbeCodedVideo(path, "video/x-h265").caps;
         return caps.startsWith(QLatin1String("video/x-h265")) && caps.contains(QLatin1String("profile=(string)main,"))
             && f.decodedCaps.contains(QLatin1String("format=(string)I420,"));
     } },
    // Every frame a key frame, as the index marks them.
    { "AviMjpeg", ClipFormat::AviMjpeg, [](const ClipFacts& f, const QString& path) {
         const CodedVideo coded = ProbeCodedVideo(path, "image/jpeg");
         return coded.caps.startsWith(QLatin1String("image/jpeg")) && coded.frames == int(f.starts.size()) && coded.keyFrames == coded.frames;
     } },
};

class ClipKind : public ::testing::TestWithParam<KindRow> { };

TEST_P(ClipKind, HasItsTraitAndEveryFrameInOrder)
{
    const ClipRequest request = DefaultClip(GetParam().format);
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    const ClipFacts facts = ProbeClip(clip);
    ASSERT_EQ(int(facts.numbers.size()), request.frames);
    for (int frame = 0; frame < request.frames; ++frame)
        EXPECT_EQ(facts.numbers[frame], frame);
    EXPECT_EQ(facts.audio, request.audio);
    EXPECT_TRUE(GetParam().trait(facts, clip)) << "caps " << facts.decodedCaps.toStdString() << ", first stamp " << facts.starts.front();
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClipKind, ::testing::ValuesIn(kKinds), RowName());

// Where a grab seeks to. The first frame comes last, a seek back from the end.
enum class At {
    MiddleOfAFrame,
    SecondFrameStart,
    MiddleFrameStart,
    StartBeforeAKeyFrame,
    TwoThirdsThrough,
    LastFrameStart,
    HalfAFrameBeforeTheEnd,
    Duration,
    FirstFrame,
};

const char* AtName(At at)
{
    static const char* const names[] = { "MiddleOfAFrame", "SecondFrameStart", "MiddleFrameStart", "StartBeforeAKeyFrame", "TwoThirdsThrough",
        "LastFrameStart", "HalfAFrameBeforeTheEnd", "Duration", "FirstFrame" };
    return names[int(at)];
}

constexpr At kGrabs[] = { At::MiddleOfAFrame, At::SecondFrameStart, At::MiddleFrameStart, At::StartBeforeAKeyFrame, At::TwoThirdsThrough,
    At::LastFrameStart, At::HalfAFrameBeforeTheEnd, At::Duration, At::FirstFrame };

enum class Picture { Plain, Deinterlaced };

// The frames' starts in 100-ns units from the first frame, as the file's stamps say.
std::vector<REFERENCE_TIME> FrameStarts(const ClipFacts& facts)
{
    std::vector<REFERENCE_TIME> starts;
    for (const GstClockTime start : facts.starts)
        starts.push_back(REFERENCE_TIME((start - facts.starts.front() + 99) / 100));
    return starts;
}

// The frame whose stamps cover t: it starts at or before t, the next one after it.
int FrameAt(const std::vector<REFERENCE_TIME>& starts, REFERENCE_TIME t)
{
    return int(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin()) - 1;
}

REFERENCE_TIME GrabTime(At at, const std::vector<REFERENCE_TIME>& starts, REFERENCE_TIME duration, int keyInterval)
{
    const int frames = int(starts.size());
    const auto through = [&](int frame, int numerator, int denominator) {
        return starts[frame] + (starts[frame + 1] - starts[frame]) * numerator / denominator;
    };
    switch (at) {
    case At::MiddleOfAFrame: return through(frames / 3, 1, 2);
    case At::SecondFrameStart: return starts[1];
    case At::MiddleFrameStart: return starts[frames / 2];
    case At::StartBeforeAKeyFrame: return starts[std::min(2 * keyInterval, frames) - 1];
    case At::TwoThirdsThrough: return through(frames * 2 / 3, 2, 3);
    case At::LastFrameStart: return starts.back();
    case At::HalfAFrameBeforeTheEnd: return duration - (starts[frames - 1] - starts[frames - 2]) / 2;
    case At::Duration: return duration;
    case At::FirstFrame: return 0;
    }
    return 0;
}

class EndIgnored : public IPlayerListener {
public:
    void OnEndOfMedia(CVideoPlayer*) override { }
};

struct GrabRow {
    std::string name;
    ClipFormat format;
    Picture picture;
};

// A player with its owner window and worker, as a view holds it.
class Grab : public ::testing::TestWithParam<GrabRow> {
protected:
    Grab()
    {
        m_player.SetVideoWindow(&m_owner);
        m_player.StartMonitor(&m_listener);
    }
    ~Grab() override
    {
        m_player.Close();
        m_player.StopMonitor();
    }

    QWidget m_owner;
    EndIgnored m_listener;
    CVideoPlayer m_player;
};

// Positions count from the first picture's stamp, whatever the container's origin; the frame
// shown at t is the one whose stamps cover t; from the last frame's start, and at the
// duration, it is the last frame.
TEST_P(Grab, ShowsTheFrameWhoseStampsCoverTheTime)
{
    const GrabRow& row = GetParam();
    const ClipRequest request = DefaultClip(row.format);
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    const std::vector<REFERENCE_TIME> starts = FrameStarts(ProbeClip(clip));
    ASSERT_EQ(int(starts.size()), request.frames);

    if (row.picture == Picture::Deinterlaced) {
        m_player.SetDeinterlaceSettings(3, 1, 2);
        ASSERT_TRUE(m_player.SetDeinterlace(true));
    }
    m_player.Open(clip);
    ASSERT_EQ(bool(m_player.Graph().FindFilterByInterface(DeInterlaceElementType())), row.picture == Picture::Deinterlaced);
    const REFERENCE_TIME duration = m_player.GetDuration();

    for (const At at : kGrabs) {
        const REFERENCE_TIME t = GrabTime(at, starts, duration, request.keyInterval);
        m_player.SeekTo(t, false);
        m_player.Graph().WaitForState();
        const int shown = ShownFrame(m_player.Graph());
        // The end shows the last frame, also where the container says it ends before that
        // frame starts.
        const int expected = at == At::Duration ? int(starts.size()) - 1 : FrameAt(starts, t);
        EXPECT_EQ(shown, expected) << AtName(at) << " at " << t;
    }
}

std::vector<GrabRow> GrabRows()
{
    std::vector<GrabRow> rows;
    for (const KindRow& kind : kKinds) {
        rows.push_back({ kind.name + "Plain", kind.format, Picture::Plain });
        rows.push_back({ kind.name + "Deinterlaced", kind.format, Picture::Deinterlaced });
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Kinds, Grab, ::testing::ValuesIn(GrabRows()), RowName());

// Demuxers whose seeks land past the first key frame: steps back into the first key-frame
// interval still show every frame.
class StepBackToTheStart : public Grab { };

TEST_P(StepBackToTheStart, ShowsEveryFrameOnTheWay)
{
    const GrabRow& row = GetParam();
    const ClipRequest request = DefaultClip(row.format);
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    const std::vector<REFERENCE_TIME> starts = FrameStarts(ProbeClip(clip));
    if (row.picture == Picture::Deinterlaced) {
        m_player.SetDeinterlaceSettings(3, 1, 2);
        ASSERT_TRUE(m_player.SetDeinterlace(true));
    }
    m_player.Open(clip);
    m_player.SeekTo(starts[3], false);
    m_player.Graph().WaitForState();
    ASSERT_EQ(ShownFrame(m_player.Graph()), 3);
    for (int frame = 2; frame >= 0; --frame) {
        m_player.StepFrame(-1, false);
        m_player.Graph().WaitForState();
        EXPECT_EQ(ShownFrame(m_player.Graph()), frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StepBackToTheStart, ::testing::Values(
    GrabRow { "VobPlain", ClipFormat::Vob, Picture::Plain },
    GrabRow { "VobDeinterlaced", ClipFormat::Vob, Picture::Deinterlaced },
    GrabRow { "FlvPlain", ClipFormat::Flv, Picture::Plain },
    GrabRow { "FlvDeinterlaced", ClipFormat::Flv, Picture::Deinterlaced }
), RowName());

} // namespace
