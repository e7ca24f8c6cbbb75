/*
 * Converts a shuttle speed in signed percent and a frame time into the distance of each move and
 * the time between moves; speed 0 gives a default step.
 */
#include "panel/shuttle/shuttle_step.h"

#include "platform/rect.h"

#include <cstdlib>

namespace {

constexpr int kDefaultFrameMs = 40;
constexpr int kShortestIntervalMs = 100;

} // namespace

CShuttleStep ComputeShuttleStep(int frameMs, int speed)
{
    if (speed == 0)
        return {};
    const int frame = frameMs < 1 ? kDefaultFrameMs : frameMs;
    const int magnitude = std::abs(speed);
    CShuttleStep step;
    // Slow speeds keep one-frame moves and lengthen the wait: 40 ms frames at -50 percent move -40
    // ms every 80 ms.
    if (magnitude < 100) {
        step.intervalMs = MulDiv(frame, 100, magnitude);
        step.deltaMs = speed > 0 ? frame : -frame;
    } else {
        step.intervalMs = frame;
        step.deltaMs = MulDiv(frame, speed, 100);
    }
    // Never more than ten moves a second: stretch the move to cover a whole 100 ms.
    if (step.intervalMs >= 1 && step.intervalMs < kShortestIntervalMs) {
        // The move is scaled before the interval is overwritten. At 200 percent, 80 ms every 40 ms
        // becomes 200 ms every 100 ms.
        step.deltaMs = MulDiv(step.deltaMs, kShortestIntervalMs, step.intervalMs);
        step.intervalMs = kShortestIntervalMs;
    }
    return step;
}
