// The engine's frame time on files whose caps give no rate or one the stamps contradict,
// as the view asks for it, with the deinterlacer in the graph.

#include "engine/video_player.h"
#include "tests/graph/test_media.h"
#include "tests/row_name.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

struct DeinterlacedRow {
    std::string name;
    ClipFormat format;
    int method;
    REFERENCE_TIME expected;
};

class DeinterlacedFrameTime : public ::testing::TestWithParam<DeinterlacedRow> { };

// Double-rate methods show each field as a frame of its own: half the typical interval.
TEST_P(DeinterlacedFrameTime, IsTheStampsIntervalAsTheMethodShowsIt)
{
    const DeinterlacedRow& row = GetParam();
    const QString clip = TestClip(DefaultClip(row.format));
    ASSERT_FALSE(clip.isEmpty());
    QWidget owner;
    CVideoPlayer player;
    player.SetVideoWindow(&owner);
    player.StartMonitor(nullptr);
    player.SetDeinterlaceSettings(row.method, 1, 0);
    ASSERT_TRUE(player.SetDeinterlace(true));
    player.Open(clip);
    EXPECT_EQ(player.GetFrameTime(), row.expected);
    ASSERT_TRUE(player.SetDeinterlace(false));
    EXPECT_EQ(player.GetFrameTime(), 333333) << "without the deinterlacer";
    player.Close();
    player.StopMonitor();
}

INSTANTIATE_TEST_SUITE_P(Files, DeinterlacedFrameTime, ::testing::Values(
    DeinterlacedRow { "WmvSingleRate", ClipFormat::AsfWmv, 1, 333333 },
    DeinterlacedRow { "WmvDoubleRate", ClipFormat::AsfWmv, 3, 166666 },
    DeinterlacedRow { "VariableRateDoubleRate", ClipFormat::Mp4Variable, 4, 166666 }
), RowName());

} // namespace
