#pragma once
// Reads a file's video time stamps as its demuxer gives them, without decoding: the stamps
// of the first frames and where the last frame starts. A pipeline of its own, so that the
// graph that shows the file is not moved.

#include <gst/gst.h>

#include <cstdint>
#include <vector>

struct VideoStamps {
    std::vector<std::uint64_t> starts;             // of the first frames, in showing order
    GstClockTime first = GST_CLOCK_TIME_NONE;       // where the first frame starts
    GstClockTime last = GST_CLOCK_TIME_NONE;        // where the last frame starts
    // Where the second key frame starts; where the first frames read hold none, past the
    // last of them. None for a file without video.
    GstClockTime secondKey = GST_CLOCK_TIME_NONE;
    GstClockTime announced = 0;                     // the interval the caps give; 0 for none
};

// The frame interval the caps' rate announces; 0 without a rate.
GstClockTime AnnouncedFrameInterval(const GstCaps* caps);

// Nothing where the file has no video stream or cannot be read in time.
VideoStamps ReadVideoStamps(const char* uri);
