/*
 * Checks how timeline XML becomes an XtlTimeline, from single time strings up to whole files. One
 * table feeds time texts to ParseXtlTime, another feeds faulty documents to ReadXtl and looks for
 * the reason in the exception's text. A valid document is checked field by field, covering nested
 * layers and values derived from others. Generated timelines sit exactly at the track and clip
 * limits or one past them, and mutated copies of a small valid file probe input that no table
 * lists.
 */
#include "graph/timeline/xtl_reader.h"
#include "graph/timeline/xtl_time.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "tests/mutation.h"
#include "tests/row_name.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Times are compared in REFERENCE_TIME units of 100 ns.
constexpr REFERENCE_TIME kSecond = 10'000'000;

// One row of the time table; `name` becomes part of the test's name through RowName.
struct TimeCase {
    const char* name;
    const char* text;
    REFERENCE_TIME expected;  // -1: not a time
};

class XtlTime : public ::testing::TestWithParam<TimeCase> { };

TEST_P(XtlTime, ReadsTheFormsOfTimelineFiles)
{
    const TimeCase& row = GetParam();
    const std::optional<REFERENCE_TIME> time = ParseXtlTime(QString::fromUtf8(row.text));
    // A refused text comes back as an empty optional, which is mapped to the table's -1 so that
    // one comparison serves good and bad rows alike.
    EXPECT_EQ(time.value_or(-1), row.expected);
}

// Parts count from the right: 1:04:30.512 is 3600 + 240 + 30 = 3870 s, and .512 s adds 5,120,000
// units. Only the last part may have a fraction, and below the hours a part has to stay under 60,
// so 1:60:00 is refused. The huge value would be about 10^18 units, which still fits in 64 bits;
// its refusal therefore does not depend on an overflow.
INSTANTIATE_TEST_SUITE_P(
    Forms, XtlTime,
    ::testing::Values(
        TimeCase { "Seconds", "45", 45 * kSecond },
        TimeCase { "Fraction", "2.5", 25'000'000 },
        TimeCase { "MinutesSeconds", "3:00", 180 * kSecond },
        TimeCase { "HoursMinutesSeconds", "1:04:30.512", 3870 * kSecond + 5'120'000 },
        TimeCase { "Blanks", " 7 ", 7 * kSecond },
        TimeCase { "Zero", "0", 0 },
        TimeCase { "Empty", "", -1 },
        TimeCase { "Negative", "-1", -1 },
        TimeCase { "Letters", "10s", -1 },
        TimeCase { "SixtyMinutes", "1:60:00", -1 },
        TimeCase { "FourParts", "1:2:3:4", -1 },
        TimeCase { "FractionNotLast", "1.5:00", -1 },
        TimeCase { "TwoDots", "1.2.3", -1 },
        TimeCase { "OnlyDot", ".", -1 },
        TimeCase { "Exponent", "1e3", -1 },
        TimeCase { "Huge", "99999999999", -1 }),
    RowName());

TEST(XtlReader, ReadsGroupsLayersClipsAndComponentsInAnyLetterCase)
{
    // The XML declaration has to be the very first thing in a document, so the text starts right
    // after the opening bracket of the raw string. Tags and attributes mix their letter case on
    // purpose, as in TimeLine, CLIP and SRC.
    const XtlTimeline timeline = ReadXtl(R"(<?xml version="1.0"?>
<TimeLine>
  <group type="video" FrameRate="30" width="720" height="576">
    <track>
      <clip src="a.mp4" start="0" stop="2" mstart="1"/>
      <CLIP SRC="b.mp4" start="2" mstart="0" mstop="4">
        <effect clsid="{E1}" start="0" stop="1"/>
      </CLIP>
      <transition clsid="{T1}" start="1.5" stop="2.5">
        <param name="Progress" value="0"><at time="0" value="0"/><linear time="1" value="1"/></param>
      </transition>
    </track>
    <composite>
      <track><clip src="c.avi" start="0:10" stop="0:12"/></track>
      <composite><track/></composite>
    </composite>
  </group>
  <group type="{73647561-0000-0010-8000-00aa00389b71}" samplingrate="48000"/>
</TimeLine>)");

    ASSERT_EQ(timeline.groups.size(), 2u);
    const XtlGroup& video = timeline.groups[0];
    EXPECT_EQ(video.type, XtlGroup::Type::Video);
    EXPECT_DOUBLE_EQ(video.frameRate, 30.0);
    EXPECT_EQ(video.width, 720);
    // The track and the composite become two layers in document order; the layers inside the
    // composite stay nested and are not counted here.
    ASSERT_EQ(video.layers.size(), 2u);

    const XtlLayer& track = video.layers[0];
    ASSERT_EQ(track.clips.size(), 2u);
    EXPECT_EQ(track.clips[0].src, QStringLiteral("a.mp4"));
    EXPECT_EQ(track.clips[0].mediaStart, 1 * kSecond);
    // The second clip has no stop: its start of 2 s plus the media span of 4 - 0 s gives 6 s.
    EXPECT_EQ(track.clips[1].stop, 6 * kSecond) << "without a stop the clip lasts its media span";
    // The effect belongs to the clip that encloses it, whereas the transition below belongs to the
    // track.
    ASSERT_EQ(track.clips[1].effects.size(), 1u);
    ASSERT_EQ(track.transitions.size(), 1u);
    ASSERT_EQ(track.transitions[0].params.size(), 1u);
    // The <at> and <linear> children become points of one list in document order, told apart by
    // their kind.
    ASSERT_EQ(track.transitions[0].params[0].points.size(), 2u);
    EXPECT_EQ(track.transitions[0].params[0].points[1].kind, XtlParamPoint::Kind::Linear);

    const XtlLayer& composite = video.layers[1];
    EXPECT_EQ(composite.kind, XtlLayer::Kind::Composite);
    ASSERT_EQ(composite.layers.size(), 2u);
    // Two parts are minutes and seconds, so 0:10 is ten seconds.
    EXPECT_EQ(composite.layers[0].clips[0].start, 10 * kSecond);
    EXPECT_EQ(composite.layers[1].kind, XtlLayer::Kind::Composite);

    // This group gives its type as a class id instead of the word audio, and both forms have to
    // lead to the same type.
    EXPECT_EQ(timeline.groups[1].type, XtlGroup::Type::Audio);
    EXPECT_EQ(timeline.groups[1].samplingRate, 48000);
}

// `xml` is a std::string rather than a plain pointer because some rows build their document with
// Timeline and the row has to own it.
struct BadFile {
    const char* name;
    std::string xml;
    const char* reason;  // part of the text the user sees
};

// A timeline of `videoTracks` and `audioTracks` tracks, `clips` clips spread over them.
std::string Timeline(int videoTracks, int audioTracks, int clips)
{
    // At least one video track is needed: the first track always opens a video group, and without
    // any track the closing group tag would have no partner.
    const int tracks = videoTracks + audioTracks;
    std::string xml = "<timeline>";
    int placed = 0;
    for (int track = 0; track < tracks; ++track) {
        // A group opens at the first track, and the audio group replaces it at the first audio
        // track. With no audio tracks the second case never occurs.
        if (track == 0 || track == videoTracks)
            xml += track == 0 ? "<group type='video'>" : "</group><group type='audio'>";
        xml += "<track>";
        // `last` is the running total of clips due after this track, so rounding loses none and
        // the final track ends exactly at `clips`. For 2049 clips on two tracks it is 1024, then
        // 2049, giving 1024 and 1025 clips. Each clip lasts one second and starts at its own
        // number, so none overlap.
        for (const int last = clips * (track + 1) / tracks; placed < last; ++placed)
            xml += "<clip src='a.mp4' start='" + std::to_string(placed) + "' stop='" + std::to_string(placed + 1) + "'/>";
        xml += "</track>";
    }
    return xml + "</group></timeline>";
}

class XtlReaderRefuses : public ::testing::TestWithParam<BadFile> { };

TEST_P(XtlReaderRefuses, WithTheLineAndTheReason)
{
    const BadFile& row = GetParam();
    try {
        ReadXtl(QByteArray::fromStdString(row.xml));
        FAIL() << "read without complaint";
    } catch (const CComException& e) {
        // Every kind of fault shares this one error code; only the text tells them apart.
        EXPECT_EQ(e.Error(), VFW_E_INVALID_FILE_FORMAT);
        QString text;
        // Fatal, because the searches below mean nothing without a message.
        ASSERT_TRUE(e.GetErrorMessage(text, 1024));
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.reason))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QStringLiteral("Line "))) << qPrintable(text);
    }
}

// The reasons quote the offending tag or attribute where there is one. TooDeep nests 33
// composites: four rows of eight and one more. The last two rows exceed one limit by one each. 33
// + 32 tracks make 65 although neither group has more than 64, and 1024 + 1025 clips make 2049, so
// both limits have to be counted over the whole timeline rather than per group or track.
INSTANTIATE_TEST_SUITE_P(
    Files, XtlReaderRefuses,
    ::testing::Values(
        BadFile { "Empty", "", "not well-formed" },
        BadFile { "NotXml", "this is not xml", "not well-formed" },
        BadFile { "Unclosed", "<timeline><group type='video'>", "not well-formed" },
        BadFile { "OtherRoot", "<project/>", "<project> does not belong here" },
        BadFile { "NoGroup", "<timeline/>", "no group" },
        BadFile { "UnknownChild", "<timeline><group type='video'><video/></group></timeline>", "<video>" },
        BadFile { "NoType", "<timeline><group/></timeline>", "neither video nor audio" },
        BadFile { "BadFrameRate", "<timeline><group type='video' framerate='fast'/></timeline>", "framerate=\"fast\"" },
        BadFile { "ZeroWidth", "<timeline><group type='video' width='0'/></timeline>", "width=\"0\"" },
        BadFile { "ClipWithoutSource", "<timeline><group type='video'><track><clip start='0' stop='1'/></track></group></timeline>", "no source" },
        BadFile { "BadTime", "<timeline><group type='video'><track><clip src='a' stop='1:99'/></track></group></timeline>", "stop=\"1:99\"" },
        BadFile { "Backwards", "<timeline><group type='video'><track><clip src='a' start='5' stop='2'/></track></group></timeline>", "ends before it starts" },
        BadFile { "Text", "<timeline><group type='video'>hello</group></timeline>", "<hello> does not belong" },
        BadFile { "ChildOfAt", "<timeline><group type='video'><effect><param><at><x/></at></param></effect></group></timeline>", "<x>" },
        BadFile { "TooDeep", "<timeline><group type='video'>"
                             "<composite><composite><composite><composite><composite><composite><composite><composite>"
                             "<composite><composite><composite><composite><composite><composite><composite><composite>"
                             "<composite><composite><composite><composite><composite><composite><composite><composite>"
                             "<composite><composite><composite><composite><composite><composite><composite><composite>"
                             "<composite/></composite></composite></composite></composite></composite></composite></composite></composite>"
                             "</composite></composite></composite></composite></composite></composite></composite></composite>"
                             "</composite></composite></composite></composite></composite></composite></composite></composite>"
                             "</composite></composite></composite></composite></composite></composite></composite></composite>"
                             "</group></timeline>", "nested too deeply" },
        BadFile { "TooManyTracks", Timeline(33, 32, 65), "more than 64 tracks" },
        BadFile { "TooManyClips", Timeline(1, 1, 2049), "more than 2048 clips" }),
    RowName());

TEST(XtlReader, ReadsATimelineAtItsLimits)
{
    // 64 tracks with 32 clips each reach both limits at once, 64 x 32 = 2048. Together with the
    // two refused rows this pins the limits from both sides.
    const XtlTimeline timeline = ReadXtl(QByteArray::fromStdString(Timeline(32, 32, 2048)));
    ASSERT_EQ(timeline.groups.size(), 2u);
    EXPECT_EQ(timeline.groups[0].layers.size() + timeline.groups[1].layers.size(), 64u);
}

TEST(XtlReader, AMissingFileNamesItself)
{
    try {
        // No document exists to quote a line from, so the path is what tells the user which file
        // failed.
        ReadXtlFile(QStringLiteral("/nonexistent/cut.xtl"));
        FAIL();
    } catch (const CComException& e) {
        QString text;
        e.GetErrorMessage(text, 1024);
        EXPECT_TRUE(text.contains(QStringLiteral("/nonexistent/cut.xtl"))) << qPrintable(text);
    }
}

// Mutated copies of a valid file either read or are refused; nothing else happens.
TEST(XtlReader, SurvivesMutatedFiles)
{
    // Small but varied, so that mutations reach different paths: times in one, two and three
    // parts, a clip without a stop, and a track nested in a composite.
    const QByteArray valid = R"(<timeline><group type="video" framerate="25"><track>)"
                             R"(<clip src="a.mp4" start="0" stop="2"/><clip src="b.mp4" start="2" mstop="1:00.5"/>)"
                             R"(</track><composite><track><clip src="c" start="1:00:00" stop="1:00:01"/></track></composite>)"
                             R"(</group></timeline>)";
    // The parsed result is dropped, since for damaged input only the way ReadXtl ends matters: it
    // returns or it throws.
    ExpectEveryMutationReadOrRefused(valid, 20261218, 3000, 8, [](const QByteArray& xml) { ReadXtl(xml); });
}

} // namespace
