#pragma once
// The cursors of the pan and shuttle gesture and the mark it shows under the pointer,
// drawn from SVG files of the resources.

#include "res/resource_ids.h"

#include <QCursor>
#include <QPixmap>
#include <QString>

inline constexpr int kCursorSize = 32;
inline constexpr int kCursorHotSpot = 16;

// The resource path of cursor or bitmap `id`; empty when there is none.
QString CursorResourcePath(UINT id);
// The image of cursor `id`, 32x32 device pixels; a null pixmap when there is none.
QPixmap LoadCursorPixmap(UINT id);
// Cursor `id` with its hot spot; the arrow when there is none.
QCursor LoadCursorResource(UINT id);
// Bitmap `id` at its size in device-independent pixels; a null pixmap when there is none.
QPixmap LoadBitmapResource(UINT id);
