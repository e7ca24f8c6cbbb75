#pragma once
// Where an image of the gesture has dark ink: in the four arms around its centre cell.

#include <QColor>
#include <QImage>
#include <QRect>

struct CInkSides {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;

    friend bool operator==(const CInkSides&, const CInkSides&) = default;
};

inline int DarkPixels(const QImage& image, QRect area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.alpha() > 128 && c.red() < 64 && c.green() < 64 && c.blue() < 64 ? 1 : 0;
        }
    }
    return dark;
}

// The arms of a 32x32 image, clear of its centre.
inline CInkSides InkSides(const QImage& image)
{
    constexpr int kEnough = 4;
    return { DarkPixels(image, QRect(0, 13, 12, 7)) >= kEnough, DarkPixels(image, QRect(21, 13, 11, 7)) >= kEnough,
             DarkPixels(image, QRect(13, 0, 7, 12)) >= kEnough, DarkPixels(image, QRect(13, 21, 7, 11)) >= kEnough };
}
