#include "graph/frame_interval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Millisecond stamps over a few dozen frames come this close to the rate they round.
constexpr double kAgreement = 0.002;
// Intervals this far from the median (a frame left out, a doubled one) are not typical.
constexpr double kTypicalBand = 0.25;
constexpr double kSecond = 1e9;

// The denominators of the usual rates: whole, halves (12.5 a second), broadcast (x 1000/1001).
constexpr std::uint32_t kRateDenominators[] = { 1, 2, 1001 };

bool Agrees(double measured, double interval) { return std::abs(measured - interval) <= kAgreement * interval; }

// The whole rate or the broadcast rate (n * 1000/1001) nearest to the interval, where the
// stamps agree with one of them.
double NearestStandardInterval(double measured)
{
    const double rate = kSecond / measured;
    const double whole = kSecond / std::max(1.0, std::round(rate));
    const double broadcast = kSecond * 1.001 / std::max(1.0, std::round(rate * 1.001));
    const double nearest = std::abs(whole - measured) <= std::abs(broadcast - measured) ? whole : broadcast;
    return Agrees(measured, nearest) ? nearest : measured;
}

// The usual fraction whose interval, rounded down to whole nanoseconds as the caps' interval
// is, is `interval`.
std::optional<GridRate> RateOf(std::uint64_t interval)
{
    for (const std::uint32_t denominator : kRateDenominators) {
        const double numerator = std::round(kSecond * denominator / double(interval));
        if (numerator < 1 || numerator > 1e6)
            continue;
        const GridRate rate { std::uint32_t(numerator), denominator };
        if (gst_util_uint64_scale(GST_SECOND, rate.denominator, rate.numerator) == interval)
            return rate;
    }
    return std::nullopt;
}

bool OnGrid(const FrameGrid& grid, std::uint64_t start)
{
    return start >= grid.origin && FrameGridStart(grid, FrameGridIndex(grid, start)) == start;
}

} // namespace

std::uint64_t TypicalFrameInterval(std::span<const std::uint64_t> starts, std::uint64_t announced)
{
    std::vector<double> intervals;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        if (starts[i] > starts[i - 1])
            intervals.push_back(double(starts[i] - starts[i - 1]));
    }
    if (intervals.empty())
        return announced;
    std::vector<double> sorted = intervals;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    double sum = 0;
    int count = 0;
    for (const double interval : intervals) {
        if (std::abs(interval - median) <= kTypicalBand * median) {
            sum += interval;
            ++count;
        }
    }
    const double measured = sum / count;
    // Field-coded streams put each field in a packet of its own: half the frame interval.
    if (announced > 0 && (Agrees(measured, double(announced)) || Agrees(2 * measured, double(announced))))
        return announced;
    return std::uint64_t(NearestStandardInterval(measured));
}

std::optional<GridRate> RegularFrameRate(std::span<const std::uint64_t> starts, std::uint64_t first, std::uint64_t last, std::uint64_t announced)
{
    if (starts.size() < 2 || announced == 0 || first == GST_CLOCK_TIME_NONE || last == GST_CLOCK_TIME_NONE
        || TypicalFrameInterval(starts, announced) != announced)
        return std::nullopt;
    const std::optional<GridRate> rate = RateOf(announced);
    if (!rate)
        return std::nullopt;
    const FrameGrid grid { first, *rate };
    const bool regular = OnGrid(grid, last) && std::all_of(starts.begin(), starts.end(), [&](std::uint64_t start) { return OnGrid(grid, start); });
    return regular ? rate : std::nullopt;
}
