#pragma once
// Where the frames of a stream that keeps exactly to its rate start: frame k a whole number
// of frame times after the first, in whole nanoseconds rounded down, as demuxers convert
// their ticks. The graph tells whether a file keeps to it; the renderer uses it to know where
// the next frame starts before that frame comes.

#include <gst/gst.h>

#include <cstdint>

// Frames a second as a fraction; no rate where the numerator is 0.
struct GridRate {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;
};

struct FrameGrid {
    GstClockTime origin = GST_CLOCK_TIME_NONE; // where frame 0 starts
    GridRate rate;
    bool IsKnown() const { return origin != GST_CLOCK_TIME_NONE && rate.numerator > 0 && rate.denominator > 0; }
};

inline GstClockTime FrameGridStart(const FrameGrid& grid, std::uint64_t index)
{
    return grid.origin + gst_util_uint64_scale(index, GST_SECOND * grid.rate.denominator, grid.rate.numerator);
}

// The frame of the grid that starts at or before `time`, which lies at or past the origin.
inline std::uint64_t FrameGridIndex(const FrameGrid& grid, GstClockTime time)
{
    std::uint64_t index = gst_util_uint64_scale(time - grid.origin, grid.rate.numerator, GST_SECOND * grid.rate.denominator);
    // Rounded down, the next frame's start may be the time itself.
    if (FrameGridStart(grid, index + 1) <= time)
        ++index;
    return index;
}
