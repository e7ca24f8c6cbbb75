#pragma once
// Graph events: codes as the engine knows them, and the engine's side of the drain.

#include <cstdint>

using LONG_PTR = std::intptr_t;

inline constexpr long EC_COMPLETE = 0x01;
inline constexpr long EC_ERRORABORT = 0x03;
inline constexpr long EC_VIDEO_SIZE_CHANGED = 0x0A;
inline constexpr long EC_FULLSCREEN_LOST = 0x12;

class IGraphEventSink {
public:
    // One event taken from the queue, after the wrapper's own reaction to it.
    virtual void OnGraphEvent(long code, LONG_PTR param1, LONG_PTR param2) = 0;

protected:
    virtual ~IGraphEventSink() = default;
};
