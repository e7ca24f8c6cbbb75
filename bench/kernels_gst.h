#pragma once
// GStreamer's own deinterlace element, method linear, on a given frame, for comparison.

#include <cstddef>
#include <string>

// Milliseconds per output picture of deinterlace (method linear, one field per frame) fed the
// same top-down frame `frames` times, in its fastest run of `window` outputs; negative when the
// pipeline could not run.
double GstLinearMilliseconds(const std::string& format, int width, int height, const unsigned char* frame,
    std::size_t frameBytes, int frames, std::size_t window);
