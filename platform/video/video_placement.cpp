/*
 * Places a picture in the client area by rectangle arithmetic alone, either centred at its native
 * size or scaled to fit with its aspect kept.
 */
#include "platform/video/video_placement.h"

#include <algorithm>

void FitRect(RECT& rect, LONG cx, LONG cy)
{
    const LONG givenWidth = RectWidth(rect);
    const LONG givenHeight = RectHeight(rect);
    LONG w = givenWidth;
    LONG h = givenHeight;
    // The width the full height would need: 4:3 in 1000 by 500 gives 667, so the width shrinks and
    // 166 goes to the left.
    const LONG fullHeightWidth = MulDiv(h, cx, cy);
    if (w > fullHeightWidth)
        w = fullHeightWidth;
    else if (w < fullHeightWidth)
        h = MulDiv(w, cy, cx);
    rect.left += (givenWidth - w) / 2;
    rect.right = rect.left + w;
    rect.top += (givenHeight - h) / 2;
    rect.bottom = rect.top + h;
}

void CenterRect(RECT& rect, const RECT& container, bool pinned)
{
    if (IsRectEmpty(container))
        return;
    LONG left = (container.left + container.right) / 2 - RectWidth(rect) / 2;
    LONG top = (container.top + container.bottom) / 2 - RectHeight(rect) / 2;
    // A 400 wide picture in a client from 0 to 300 would start at -50; pinned, it starts at 0 and
    // overhangs only on the right.
    if (pinned) {
        left = std::max(left, container.left);
        top = std::max(top, container.top);
    }
    OffsetRect(rect, left - rect.left, top - rect.top);
}

RECT ComputeVideoRect(int scaleMode, const RECT& client, LONG cx, LONG cy)
{
    const bool fits = cx <= RectWidth(client) && cy <= RectHeight(client);
    // Best fit shrinks but never enlarges.
    if (scaleMode == kScaleOriginalSize || (scaleMode == kScaleBestFit && fits)) {
        RECT dest { 0, 0, cx, cy };
        CenterRect(dest, client, true);
        return dest;
    }
    RECT dest = client;
    FitRect(dest, cx, cy);
    return dest;
}
