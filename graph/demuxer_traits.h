#pragma once
// What sets some demuxers apart, for the graph and for the reading of a file's stamps.

#include "graph/gst_ptr.h"

#include <gst/gst.h>

#include <span>

// Demuxers that begin at the first clock reference and drop the packets of streams the
// program tables have not named yet: a key frame muxed before the tables is lost on opening,
// with the frames up to the next one, while a seek to the start reads it. Their key-unit
// seeks land on that lost key frame too.
inline constexpr const char* kLateTableDemuxers[] = { "tsdemux" };

// The first element made by one of `factories`: among `bin`'s own elements, or at any depth.
GstPtr<GstElement> FindMadeBy(GstBin* bin, std::span<const char* const> factories, bool inBins);
// Whether `bin` holds, at any depth, an element made by one of `factories`.
bool HoldsElementOf(GstBin* bin, std::span<const char* const> factories);

// Whether a demuxer in `bin` (at any depth) has stopped reading its file without having made
// a single stream: its pulling task is paused and it has no output. decodebin drops the error
// such a demuxer posts while decodebin is still bringing it up, so this may be all there is
// to see of the failure.
bool HoldsDemuxerEndedWithoutStreams(GstBin* bin);
