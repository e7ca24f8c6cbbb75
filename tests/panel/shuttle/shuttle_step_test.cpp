// The player view's shuttle step: interval and move for a speed over a frame time.

#include "panel/shuttle/shuttle_step.h"
#include "tests/row_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CStepRow {
    std::string name;
    int frameMs;
    int speed;
    int intervalMs;
    int deltaMs;

    friend void PrintTo(const CStepRow& row, std::ostream* out) { *out << row.name; }
};

const CStepRow kStepRows[] = {
    { "Quarter", 40, 25, 160, 40 },
    { "Half", 40, 50, 100, 50 },
    { "Double", 40, 200, 100, 200 },
    { "Backwards", 40, -100, 100, -100 },
    { "SlowBackwards", 40, -25, 160, -40 },
    { "Fastest", 40, 1200, 100, 1200 },
    { "NoFrameTime", 0, 1200, 100, 1200 },
    { "NoFrameTimeQuarter", 0, 25, 160, 40 },
    { "OneMsFrame", 1, 1200, 100, 1200 },
    { "OneMsFrameSlowest", 1, 1, 100, 1 },
    { "LongFrames", 1000, 1200, 1000, 12000 },
    // 7.5 ms rounds half away from zero, both ways, before it is stretched to 100 ms.
    { "HalfRoundsUp", 5, 150, 100, 160 },
    { "HalfRoundsDown", 5, -150, 100, -160 },
    { "Stopped", 40, 0, 0, 0 },
};

class ShuttleStep : public ::testing::TestWithParam<CStepRow> {};

TEST_P(ShuttleStep, IntervalAndMove)
{
    const CStepRow& row = GetParam();
    const CShuttleStep step = ComputeShuttleStep(row.frameMs, row.speed);
    EXPECT_EQ(step.intervalMs, row.intervalMs);
    EXPECT_EQ(step.deltaMs, row.deltaMs);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShuttleStep, ::testing::ValuesIn(kStepRows), RowName());

} // namespace
