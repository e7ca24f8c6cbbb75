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
