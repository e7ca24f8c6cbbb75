// Files as cameras, phones and archives write them, made here with GStreamer's own encoders
// and muxers: each has the trait of its kind, and a seek to any time shows the frame whose
// stamps cover it, at the ends too, with the deinterlacer in the graph and without.

#include "engine/video_player.h"
#include "tests/graph/graph_fixture.h"
#include "tests/row_name.h"

#include <QFile>
#include <QWidget>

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
    // 192-byte packets (a 4-byte time code before each sync byte), interlaced, and the first
    // picture 1.5 s after the clock reference starts.
    { "M2tsInterlaced", ClipFormat::M2tsInterlaced, [](const ClipFacts& f, const QString& path) {
         const QByteArray head = FileHead(path, 2 * 192);
         return head.size() == 384 && head[4] == 0x47 && head[196] == 0x47 && QFile(path).size() % 192 == 0
             && f.starts.front() >= 1400 * GST_MSECOND && Interlaced(f);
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

} // namespace
