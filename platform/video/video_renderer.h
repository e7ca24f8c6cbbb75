#pragma once
// The player's own video sink element ("brantlowvideosink"). It keeps the last frame it
// rendered or prerolled, which the video window shows and tests read, and can drop the
// frames before the one that covers a time, for seeks that start early. Every frame that
// comes, shown or dropped, goes into its frame cache, from which a frame can be shown again
// as if it had come. Registered inside the process; no plugin file exists.

#include "platform/video/frame_grid.h"

#include <gst/gst.h>

#include <cstdint>

class CFrameCache;

inline constexpr const char* kVideoRendererFactory = "brantlowvideosink";

// Registers the element once per process; true when it can be made with gst_element_factory_make.
bool RegisterVideoRenderer();

GType VideoRendererType();
bool IsVideoRenderer(GstElement* element);

// The last frame shown with its caps (new reference), or null before the first one.
GstSample* VideoRendererLastSample(GstElement* renderer);
// Where the frame shown lies; GST_CLOCK_TIME_NONE where it cannot tell (or before a frame).
struct VideoFrameTimes {
    GstClockTime start = GST_CLOCK_TIME_NONE;       // stream time
    GstClockTime duration = 0;
    GstClockTime runningTime = GST_CLOCK_TIME_NONE;
    // Where the next frame starts: its own stamp where the renderer has seen it, or the grid
    // of a stream that keeps exactly to its rate (a frame found by dropping), else start +
    // duration.
    GstClockTime next = GST_CLOCK_TIME_NONE;
};
VideoFrameTimes VideoRendererShownFrame(GstElement* renderer);
// The frame the stream delivered last: the one shown, unless a kept frame is shown instead.
VideoFrameTimes VideoRendererDeliveredFrame(GstElement* renderer);

CFrameCache& VideoRendererFrameCache(GstElement* renderer);
// Shows `sample`, a frame that lasts until `next`, as if it had been rendered (the last
// sample, the frame count and the waits for a frame all answer for it), unless the count
// has moved past `shownCount`: a frame of the stream came meanwhile and stays.
bool VideoRendererShowSample(GstElement* renderer, GstSample* sample, GstClockTime next, std::uint64_t shownCount);

// The frame time the stream announces (its frame rate), or 0 before caps or without a rate.
GstClockTime VideoRendererAverageFrameTime(GstElement* renderer);

// Frames shown since the element was made; counts prerolled frames too.
std::uint64_t VideoRendererFrameCount(GstElement* renderer);
// Waits until more than `count` frames have been shown; false after `timeoutMs`.
bool VideoRendererWaitForFrame(GstElement* renderer, std::uint64_t count, int timeoutMs);
// Ends every wait for a frame on the renderer at once; each returns whether a frame came.
void VideoRendererInterruptWaits(GstElement* renderer);

// After the next flush (the one of the seek about to be sent), and after every further flush
// of that seek, drops every frame before the one that covers `streamTime`: the latest that
// starts at or before it, which passes once the next frame (starting past it) or the end of
// the stream comes. That ends the dropping, as does the flush of any other seek. The frames
// dropped go into the frame cache, unless `keepDropped` is false: a seek that may land past a
// key frame decodes pictures that are not whole until the next one comes.
// Where the stream's frames start on `grid` (stream times), a frame on it whose next frame
// starts past `streamTime` passes at once, and so does a double-rate frame's first field,
// which stands for its frame while paused (its second field comes once the graph plays).
void VideoRendererDropUntil(GstElement* renderer, GstClockTime streamTime, bool keepDropped = true, const FrameGrid& grid = {});
// Whether a seek still under way passes `streamTime` on its way to its target and keeps the
// frame there: it drops up to a target at or past that time, keeping what it drops, and its
// frames start at or before it (or have not yet said where they start).
bool VideoRendererKeepsOnTheWay(GstElement* renderer, GstClockTime streamTime);
