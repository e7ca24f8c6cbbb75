#pragma once
// Where the video goes inside its owner's client area for each scale mode.

#include "platform/rect.h"

inline constexpr int kScaleOriginalSize = 0;
inline constexpr int kScaleMaximumSize = 1;
inline constexpr int kScaleBestFit = 2;

// Shrinks `rect` to the largest rectangle of aspect cx:cy inside it, centred.
void FitRect(RECT& rect, LONG cx, LONG cy);
// Moves `rect` (keeping its size) to the centre of `container`; pinned keeps its top-left
// corner inside the container. Nothing happens for an empty container.
void CenterRect(RECT& rect, const RECT& container, bool pinned);
// The video's rectangle in `client` for a native size of cx by cy; unknown modes fit.
RECT ComputeVideoRect(int scaleMode, const RECT& client, LONG cx, LONG cy);
