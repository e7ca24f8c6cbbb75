#pragma once
// Feeding one frame again and again through an appsrc and timing the outputs: the harness of
// the benchmarks that measure an element in a pipeline.

#include <gst/gst.h>

#include <chrono>
#include <cstddef>
#include <vector>

using BenchClock = std::chrono::steady_clock;

// Notes the time each buffer reaches `sink`'s input, where the pictures leave the element
// measured, so that start-up and shutdown of the pipeline stay out of the figure.
void RecordOutputTimes(GstElement* sink, std::vector<BenchClock::time_point>* outputs);

// Queues `frames` buffers, all wrapping `frame` and stamped at 25 frames a second, and the end
// of the stream in the appsrc `src` (lifting its queue limits), then plays `pipeline`; true
// when the end of the stream arrived within `timeoutSeconds`. `frame` must outlive the call.
bool FeedToEnd(GstElement* pipeline, GstElement* src, const unsigned char* frame, std::size_t frameBytes, int frames,
               int timeoutSeconds);

// Milliseconds per output once the first fifth (the pool and the caches warming) is past.
double MillisecondsPerOutput(const std::vector<BenchClock::time_point>& outputs);

// Milliseconds per output in the fastest run of `window` consecutive outputs past the first
// fifth: the figure to set beside the best of several timed rounds of other code.
double FastestMillisecondsPerOutput(const std::vector<BenchClock::time_point>& outputs, std::size_t window);
