// One frame's duration and the media's duration, as the files' own stamps say: also where
// the caps give no rate or one the stamps do not keep, and where sound starts earlier or
// ends later than the picture.

#include "graph/frame_interval.h"
#include "tests/graph/graph_fixture.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

struct KindRow {
    std::string name;
    ClipFormat format;
};

const KindRow kKinds[] = {
    { "Mp4H264", ClipFormat::Mp4H264 }, { "AviH264Mp3", ClipFormat::AviH264Mp3 }, { "AviMpeg4Mp2", ClipFormat::AviMpeg4Mp2 },
    { "MpegPs", ClipFormat::MpegPs }, { "WebmVp8", ClipFormat::WebmVp8 }, { "DvAvi", ClipFormat::DvAvi },
    { "M2tsInterlaced", ClipFormat::M2tsInterlaced }, { "Dv", ClipFormat::Dv }, { "Vob", ClipFormat::Vob },
    { "MovRotated", ClipFormat::MovRotated }, { "Mp4Variable", ClipFormat::Mp4Variable }, { "MkvOffset", ClipFormat::MkvOffset },
    { "Mp4TenBit", ClipFormat::Mp4TenBit }, { "Flv", ClipFormat::Flv }, { "AsfWmv", ClipFormat::AsfWmv }, { "ThreeGp", ClipFormat::ThreeGp },
    { "Mp4Hevc", ClipFormat::Mp4Hevc }, { "AviMjpeg", ClipFormat::AviMjpeg },
};

// Millisecond stamps put frames up to this far from where the rate puts them.
constexpr REFERENCE_TIME kStampRounding = 10000;

class FrameTime : public ::testing::TestWithParam<KindRow> { };

// The clips' frames are 1, 2 and 3 periods apart in turn where they vary: every third frame
// starts on the typical spacing.
TEST_P(FrameTime, IsTheTypicalSpacingAndTheDurationEndsWithTheLastFrame)
{
    // The clip is made from the request and then probed, so the graph's answers are judged against
    // the stamps really in the file. The count must match first: a missing frame would shift the
    // median and the end computed below.
    const ClipRequest request = DefaultClip(GetParam().format);
    const ClipFacts facts = ProbeClip(TestClip(request));
    ASSERT_EQ(int(facts.starts.size()), request.frames);
    CGraphWrapper graph;
    OpenPaused(graph, request);

    // Three spacings average to the typical one even where they vary: 1 + 2 + 3 periods put frame
    // 3 at 6 periods, and 6 / 3 = 2. The division by 100 turns nanoseconds into the 100 ns units
    // of REFERENCE_TIME, so 40 ms becomes 400000.
    const REFERENCE_TIME typical = REFERENCE_TIME(ClipFrameStart(request, 3) / 3 / 100);
    EXPECT_NEAR(graph.GetAverageFrameTime(), typical, 1);
    std::vector<GstClockTime> spacings;
    for (std::size_t i = 1; i < facts.starts.size(); ++i)
        spacings.push_back(facts.starts[i] - facts.starts[i - 1]);
    // Only the middle element needs its sorted place, so a full sort is not needed. The median
    // ignores single long or short gaps, which an average would take in.
    std::nth_element(spacings.begin(), spacings.begin() + spacings.size() / 2, spacings.end());
    EXPECT_NEAR(graph.GetAverageFrameTime(), REFERENCE_TIME(spacings[spacings.size() / 2] / 100), kStampRounding) << "the stamps' median";

    // The span between the first and last starts leaves out the last frame's own length, so one
    // typical frame is added: starts from 0 to 3560 ms at 40 ms a frame make 3600 ms. Counting
    // from the first start keeps an offset at the beginning out of the duration.
    const REFERENCE_TIME pictures = REFERENCE_TIME((facts.starts.back() - facts.starts.front()) / 100) + typical;
    EXPECT_NEAR(graph.GetDuration(), pictures, kStampRounding) << "from the first frame's start to the last one's end";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FrameTime, ::testing::ValuesIn(kKinds), RowName());

struct IntervalRow {
    std::string name;
    std::vector<std::uint64_t> starts; // ns
    // The interval the caps claim, in ns; 0 where they give none.
    std::uint64_t announced;
    // In ns; 0 where neither the stamps nor the caps tell an interval.
    std::uint64_t expected;
};

constexpr std::uint64_t kMs = 1000000;

// `count` stamps `interval` ns apart, rounded to whole milliseconds.
std::vector<std::uint64_t> MillisecondStamps(double interval, int count)
{
    std::vector<std::uint64_t> starts;
    // Each stamp is rounded from its exact time, so the error never adds up: at 30 frames a second
    // the stamps are 0, 33, 67 and 100 ms. Adding 0.5 before the cast makes it round to the
    // nearest instead of down.
    for (int i = 0; i < count; ++i)
        starts.push_back(std::uint64_t(i * interval / kMs + 0.5) * kMs);
    return starts;
}

class TypicalInterval : public ::testing::TestWithParam<IntervalRow> { };

TEST_P(TypicalInterval, FollowsTheStampsAndTheCapsWhereTheyAgree)
{
    const IntervalRow& row = GetParam();
    EXPECT_EQ(TypicalFrameInterval(row.starts, row.announced), row.expected);
}

// Single spacings of 33 and 34 ms cannot tell 30 from 30000/1001 frames a second, but the whole
// run can: after 89 intervals the last stamps are 2967 and 2970 ms. Stamps at half the announced
// interval, 20 against 40 ms, are fields and keep the caps. The left-out frame gives spacings of
// 40, 40, 80 and 40 ms, where an average would say 50.
INSTANTIATE_TEST_SUITE_P(Stamps, TypicalInterval, ::testing::Values(
    IntervalRow { "NoStampsTakesTheCaps", {}, 40 * kMs, 40 * kMs },
    IntervalRow { "NeitherTellsNothing", { 5 * kMs }, 0, 0 },
    IntervalRow { "ThirtyInMillisecondsIsThirty", MillisecondStamps(1e9 / 30, 90), 0, 33333333 },
    IntervalRow { "BroadcastInMillisecondsIsBroadcast", MillisecondStamps(1.001e9 / 30, 90), 0, 33366666 },
    IntervalRow { "CapsTheStampsContradict", MillisecondStamps(1e9 / 30, 90), 40 * kMs, 33333333 },
    IntervalRow { "CapsTheStampsRoundStay", MillisecondStamps(1.001e9 / 30, 90), 33366666, 33366666 },
    IntervalRow { "FieldsInPacketsOfTheirOwnKeepTheCaps", MillisecondStamps(20e6, 50), 40 * kMs, 40 * kMs },
    IntervalRow { "AFrameLeftOutIsNotTypical", { 0, 40 * kMs, 80 * kMs, 160 * kMs, 200 * kMs }, 0, 40 * kMs },
    IntervalRow { "AnOddRateStaysAsMeasured", { 0, 45 * kMs, 90 * kMs, 135 * kMs }, 0, 45 * kMs }
), RowName());

struct RegularRow {
    std::string name;
    std::vector<std::uint64_t> starts; // ns
    // Start of the file's last frame in ns, checked against the same grid as the first stamps;
    // GST_CLOCK_TIME_NONE where it is not known.
    std::uint64_t last;
    std::uint64_t announced;
    std::uint32_t numerator; // 0: the stamps keep to no rate for certain
    std::uint32_t denominator;
};

// `count` frames of `rate` from `first`, as a demuxer converts its ticks: rounded down.
std::vector<std::uint64_t> GridStamps(std::uint64_t first, std::uint32_t numerator, std::uint32_t denominator, int count)
{
    std::vector<std::uint64_t> starts;
    // Scaling from the frame number each time rounds once per stamp. At 30000/1001 frame 2 is at
    // 66733333 ns, while twice the rounded first interval would give 66733332.
    for (int i = 0; i < count; ++i)
        starts.push_back(first + gst_util_uint64_scale(i, GST_SECOND * denominator, numerator));
    return starts;
}

class RegularRate : public ::testing::TestWithParam<RegularRow> { };

TEST_P(RegularRate, IsTheAnnouncedOneWhereEveryStampKeepsToIt)
{
    const RegularRow& row = GetParam();
    const std::optional<GridRate> rate = RegularFrameRate(row.starts, row.starts.empty() ? GST_CLOCK_TIME_NONE : row.starts.front(), row.last, row.announced);
    // No rate is compared as 0/1, which is why the rows that expect none end in 0, 1.
    EXPECT_EQ(rate ? rate->numerator : 0, row.numerator);
    EXPECT_EQ(rate ? rate->denominator : 1, row.denominator);
}

// Frame 107892 at 30000/1001 lies just under an hour in; multiplying the rounded 33366666 ns
// interval instead would miss it by about 72 µs, so the exact fraction must be found. A last frame
// 1 ns off is enough to refuse the rate. With millisecond stamps the last one, 3003 ms, is exactly
// frame 90, so it is the stamps before it that rule the rate out. Stamps 45 ms apart are even, but
// their 200/9 is not accepted as a rate.
INSTANTIATE_TEST_SUITE_P(Stamps, RegularRate, ::testing::Values(
    RegularRow { "WholeRate", GridStamps(21 * kMs, 25, 1, 90), 21 * kMs + 3600 * GST_SECOND, 40 * kMs, 25, 1 },
    RegularRow { "BroadcastRateOverAnHour", GridStamps(0, 30000, 1001, 90), gst_util_uint64_scale(107892, 1001 * GST_SECOND, 30000), 33366666, 30000, 1001 },
    RegularRow { "HalfRate", GridStamps(0, 25, 2, 20), 80 * kMs * 30, 80 * kMs, 25, 2 },
    RegularRow { "MillisecondStamps", MillisecondStamps(1.001e9 / 30, 90), 3003 * kMs, 33366666, 0, 1 },
    RegularRow { "CapsTheStampsContradict", GridStamps(0, 30, 1, 90), 3000 * kMs, 40 * kMs, 0, 1 },
    RegularRow { "TheLastFrameOffTheGrid", GridStamps(0, 25, 1, 90), 3600 * GST_SECOND + 1, 40 * kMs, 0, 1 },
    RegularRow { "TheEndNotRead", GridStamps(0, 25, 1, 90), GST_CLOCK_TIME_NONE, 40 * kMs, 0, 1 },
    RegularRow { "NoRateAnnounced", GridStamps(0, 25, 1, 90), 3600 * GST_SECOND, 0, 0, 1 },
    RegularRow { "AnUnusualFraction", { 0, 45 * kMs, 90 * kMs }, 135 * kMs, 45 * kMs, 0, 1 }
), RowName());

} // namespace
