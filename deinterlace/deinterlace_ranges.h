#pragma once
// The valid deinterlace values (meanings in field_processor.h): one definition for the
// filter's configuration, the values a saved graph holds, the probe's command line and the
// user's settings. `fallback` is what a setting out of range is read as: its default.

struct DeinterlaceRange {
    int lowest;
    int highest;
    int fallback;

    constexpr bool Contains(int value) const { return value >= lowest && value <= highest; }
    constexpr int OrFallback(int value) const { return Contains(value) ? value : fallback; }
};

inline constexpr DeinterlaceRange kMethodRange { 0, 4, 3 };
inline constexpr DeinterlaceRange kInterpolationRange { 0, 2, 1 };
inline constexpr DeinterlaceRange kSharpenRange { 0, 5, 2 };
