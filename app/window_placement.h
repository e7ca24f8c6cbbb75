#pragma once
// The main window's stored placement ("Max", or "left;top;right;bottom" in screen pixels)
// and where a stored placement may go on the screens there are now.

#include <QList>
#include <QRect>
#include <QString>

struct CWindowPlacement {
    bool maximized = false;
    QRect rect; // valid when not maximised
};

// False for text that is not "Max" and not four numbers of a non-empty rectangle.
bool ParsePlacement(const QString& text, CWindowPlacement& placement);
QString FormatPlacement(const CWindowPlacement& placement);

// Where the window goes for a stored rectangle: the rectangle itself while it lies on one
// of `screens` (their available areas); else its size, as far as it fits, centred on
// `primary`. A rectangle smaller than `current` in either direction is no placement: the
// current one stays.
QRect PlaceOnScreens(const QRect& stored, const QRect& current, const QList<QRect>& screens, const QRect& primary);
