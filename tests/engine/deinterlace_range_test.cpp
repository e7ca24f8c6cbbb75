// Deinterlace values from the settings that the filter would refuse (a damaged settings
// file) reach it as their defaults, so that a deinterlaced picture is still deinterlaced.

#include "deinterlace/deinterlace_element.h"
#include "engine/video_player.h"
#include "tests/graph/silent_clip_fixture.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct RangeRow {
    std::string name;
    std::array<int, 3> given;    // method, interpolation, sharpen
    std::array<int, 3> inFilter; // as the filter holds them
};

class DeinterlaceRange : public SilentClipTest, public ::testing::WithParamInterface<RangeRow> { };

TEST_P(DeinterlaceRange, ValuesOutOfRangeBecomeTheirDefaults)
{
    CVideoPlayer player;
    player.StartMonitor(nullptr);
    const auto [method, interpolation, sharpen] = GetParam().given;
    player.SetDeinterlaceSettings(method, interpolation, sharpen);
    player.SetDeinterlace(true);
    player.Open(m_clip);
    GstPtr<GstElement> filter = player.Graph().FindFilterByInterface(DeInterlaceElementType());
    ASSERT_TRUE(filter);
    std::array<int, 3> held {};
    QueryDeInterlaceConfig(filter.Get())->GetMethod(&held[0]);
    QueryDeInterlaceConfig(filter.Get())->GetInterpolation(&held[1], &held[2]);
    EXPECT_EQ(held, GetParam().inFilter);
    player.Close();
    player.StopMonitor();
}

// The defaults are method 3, interpolation 1 and sharpen 2, which the filter keeps only with
// interpolation 2.
INSTANTIATE_TEST_SUITE_P(Settings, DeinterlaceRange, ::testing::Values(
    RangeRow { "InRange", { 1, 2, 5 }, { 1, 2, 5 } },
    RangeRow { "AllTooHigh", { 99, 7, 1000 }, { 3, 1, 0 } },
    RangeRow { "AllNegative", { -1, -7, -2 }, { 3, 1, 0 } },
    RangeRow { "SharpenAloneOutOfRange", { 2, 2, 6 }, { 2, 2, 2 } }
), RowName());

} // namespace
