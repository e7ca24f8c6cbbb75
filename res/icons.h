#pragma once
// The icons and small images of the user interface, drawn from SVG files of the resources.

#include "platform/types.h"

#include <QPixmap>
#include <QSize>
#include <QString>

// The resource path of image `id`; empty when there is none.
QString IconResourcePath(UINT id);
// Image `id` drawn at `size` device-independent pixels; a null pixmap when there is none.
QPixmap LoadIconPixmap(UINT id, QSize size = QSize(16, 16));
// The SVG file `path` drawn at `size` device-independent pixels of `devicePixelRatio`; a
// null pixmap when it cannot be read.
QPixmap RenderSvgPixmap(const QString& path, QSize size, qreal devicePixelRatio);
