/*
 * Turns resource ids into cursors and a bitmap by way of one table of SVG names. An id becomes a
 * path, the path a pixmap, and the pixmap a cursor with its hot spot.
 */
#include "res/cursors.h"

#include "res/icons.h"

#include <QGuiApplication>

namespace {

struct CImageFile {
    UINT id;
    const char* name;
};

constexpr CImageFile kImageFiles[] = {
    { IDC_PAN_RIGHT, "pan_right" },
    { IDC_PAN_UP, "pan_up" },
    { IDC_PAN_NEUTRAL_BOTH, "pan_neutral_both" },
    { IDC_PAN_DOWN, "pan_down" },
    { IDC_PAN_LEFT, "pan_left" },
    { IDC_PAN_NEUTRAL_HORZ, "pan_neutral_horz" },
    { IDC_PAN_NEUTRAL_VERT, "pan_neutral_vert" },
    { IDB_PAN_MARK, "pan_mark" },
};

} // namespace

// IDC_PAN_UP, for example, gives ":/cursors/pan_up.svg".
QString CursorResourcePath(UINT id)
{
    for (const CImageFile& file : kImageFiles) {
        if (file.id == id)
            return QStringLiteral(":/cursors/%1.svg").arg(QLatin1String(file.name));
    }
    return {};
}

QPixmap LoadCursorPixmap(UINT id)
{
    const QString path = CursorResourcePath(id);
    // The mark has a path too, so it is turned away by id: it is three cells wide, not a cursor's
    // square.
    if (path.isEmpty() || id == IDB_PAN_MARK)
        return {};
    // A cursor has a fixed size in device pixels, as the hot spot does.
    return RenderSvgPixmap(path, QSize(kCursorSize, kCursorSize), 1.0);
}

QCursor LoadCursorResource(UINT id)
{
    const QPixmap pixmap = LoadCursorPixmap(id);
    if (pixmap.isNull())
        return QCursor(Qt::ArrowCursor);
    // 16 of 32 pixels each way puts the hot spot at the centre.
    return QCursor(pixmap, kCursorHotSpot, kCursorHotSpot);
}

QPixmap LoadBitmapResource(UINT id)
{
    if (id != IDB_PAN_MARK)
        return {};
    // Three cells of a cursor's size, drawn sharp on the screen.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The size is 96x32 before the ratio, which is 1.0 without an application object.
    return RenderSvgPixmap(CursorResourcePath(id), QSize(3 * kCursorSize, kCursorSize), ratio);
}
