#pragma once
// A window rectangle and the few helpers the placement code uses, from their documented
// meaning: right and bottom lie just outside the rectangle.

#include "platform/types.h"

#include <cstdint>

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;

    friend bool operator==(const RECT&, const RECT&) = default;
};

inline LONG RectWidth(const RECT& rect) { return rect.right - rect.left; }
inline LONG RectHeight(const RECT& rect) { return rect.bottom - rect.top; }

// Empty when it has no area (a rectangle turned inside out counts as empty).
inline bool IsRectEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

inline void SetRectEmpty(RECT& rect) { rect = RECT {}; }

inline void OffsetRect(RECT& rect, LONG dx, LONG dy)
{
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the
// result does not fit in 32 bits.
inline LONG MulDiv(LONG a, LONG b, LONG c)
{
    if (c == 0)
        return -1;
    std::int64_t product = std::int64_t(a) * b;
    std::int64_t divisor = c;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    const std::int64_t half = divisor / 2;
    const std::int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return LONG(result);
}
