#include "graph/rate_clock.h"

#include "tests/row_name.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

struct RateRow {
    std::string name;
    double rate;
    double readBack;
};

class RateClockRate : public ::testing::TestWithParam<RateRow> { };

TEST_P(RateClockRate, ReadsBackInHundredths)
{
    CRateClock clock(GetParam().rate);
    EXPECT_DOUBLE_EQ(clock.GetRate(), GetParam().readBack);
}

INSTANTIATE_TEST_SUITE_P(Table, RateClockRate, ::testing::Values(
    RateRow { "Third", 1.0 / 3, 0.33 },
    RateRow { "Thirtieth", 1.0 / 30, 0.03 },
    RateRow { "Double", 2.0, 2.0 },
    RateRow { "BelowOneHundredthStillRuns", 0.004, 0.01 },
    RateRow { "ZeroKeepsTheStart", 0.0, 1.0 },
    RateRow { "NegativeKeepsTheStart", -2.0, 1.0 }
), RowName());

// Real milliseconds a wait of `clockMs` on the clock takes.
double WaitMs(GstClock* clock, int clockMs)
{
    GstClockID id = gst_clock_new_single_shot_id(clock, gst_clock_get_time(clock) + clockMs * GST_MSECOND);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(gst_clock_id_wait(id, nullptr), GST_CLOCK_OK);
    gst_clock_id_unref(id);
    return timer.nsecsElapsed() / 1e6;
}

// A wait never ends early but may end late on a loaded machine: each bound lies halfway
// between the right length and the length a clock that ignored the rate would give.
TEST(RateClockTime, WaitsLastTheirClockTimeDividedByTheRate)
{
    CRateClock clock(0.5);
    const double slow = WaitMs(clock.Clock(), 100);
    EXPECT_GE(slow, 195);
    EXPECT_LT(slow, 600);
    clock.SetRate(2.0);
    EXPECT_LT(WaitMs(clock.Clock(), 400), 300);
}

// Time in ms that passes on the clock during `wallMs` of real time.
double ClockMs(GstClock* clock, int wallMs)
{
    const GstClockTime start = gst_clock_get_time(clock);
    QElapsedTimer timer;
    timer.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(wallMs));
    const double elapsed = timer.nsecsElapsed() / 1e6;
    return (gst_clock_get_time(clock) - start) / 1e6 * wallMs / elapsed;
}

// A clock never goes back: a lower rate goes on from the time reached, not from below it.
TEST(RateClockTime, RunsOnContinuouslyAcrossRateChanges)
{
    CRateClock clock(0.5);
    for (const double rate : { 0.25, 2.0, 0.1 }) {
        SCOPED_TRACE(rate);
        clock.SetRate(rate);
        // A clock that stands still would make the wait below last for hours.
        ASSERT_NEAR(ClockMs(clock.Clock(), 200), 200 * rate, 200 * rate * 0.5);
        // Never early; late only by what a loaded machine adds, never by the hours a clock
        // that went back would add.
        const double waited = WaitMs(clock.Clock(), int(40 * rate));
        EXPECT_GE(waited, 35);
        EXPECT_LT(waited, 1000);
    }
}

TEST(RateClockTime, UnscheduleEndsAWait)
{
    CRateClock clock(0.01);
    GstClockID id = gst_clock_new_single_shot_id(clock.Clock(), gst_clock_get_time(clock.Clock()) + GST_SECOND);
    GstClockReturn result = GST_CLOCK_OK;
    std::thread waiter([&] { result = gst_clock_id_wait(id, nullptr); });
    // The wait would last 100 s of real time; whether it has started or not, it ends now.
    gst_clock_id_unschedule(id);
    waiter.join();
    EXPECT_EQ(result, GST_CLOCK_UNSCHEDULED);
    gst_clock_id_unref(id);
}

} // namespace
