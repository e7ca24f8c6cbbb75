#pragma once
// The typical spacing of a video stream's frames, from their time stamps. Containers with
// millisecond stamps space 30 frames a second 33 and 34 ms apart, phones space frames
// unevenly, and some demuxers announce a rate the stamps do not keep (or a made-up one).

#include <cstdint>
#include <span>

// `starts` in nanoseconds, in the order the frames are shown; `announced` is the interval
// the stream's caps give (0 for none). The announced interval where the stamps agree with
// it, else the stamps' typical interval (a whole or broadcast rate where it is one); 0
// without stamps or caps.
std::uint64_t TypicalFrameInterval(std::span<const std::uint64_t> starts, std::uint64_t announced);
