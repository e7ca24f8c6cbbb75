#pragma once
// How much a timeline file may hold: far more than any real timeline, far less than what
// exhausts the machine (each track becomes a layer of the editing services of its own,
// tens of megabytes each).

inline constexpr int kMostTimelineTracks = 64;
inline constexpr int kMostTimelineClips = 2048;
