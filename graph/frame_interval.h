#pragma once
// The typical spacing of a video stream's frames, from their time stamps. Containers with
// millisecond stamps space 30 frames a second 33 and 34 ms apart, phones space frames
// unevenly, and some demuxers announce a rate the stamps do not keep (or a made-up one).

#include "platform/video/frame_grid.h"

#include <cstdint>
#include <optional>
#include <span>

// `starts` in nanoseconds, in the order the frames are shown; `announced` is the interval
// the stream's caps give (0 for none). The announced interval where the stamps agree with
// it, else the stamps' typical interval (a whole or broadcast rate where it is one); 0
// without stamps or caps.
std::uint64_t TypicalFrameInterval(std::span<const std::uint64_t> starts, std::uint64_t announced);

// The announced rate where the file's stamps keep to it exactly: the interval the caps give
// is the typical one, and every stamp read (`starts` and `last`) lies on the grid of that rate
// from `first` (see frame_grid.h). There the start of any frame follows from the rate. None
// where a stamp strays (millisecond stamps, a variable rate, fields in packets of their own)
// or the announced interval is not that of a usual fraction.
std::optional<GridRate> RegularFrameRate(std::span<const std::uint64_t> starts, std::uint64_t first, std::uint64_t last, std::uint64_t announced);
