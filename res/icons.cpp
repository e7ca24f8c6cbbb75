/*
 * Turns an icon or bitmap id into a pixmap drawn from an SVG resource. LoadIconPixmap resolves the
 * id through IconResourcePath and passes the path on to RenderSvgPixmap, which also works alone
 * for any SVG path. Failure travels as an empty path or a null pixmap.
 */
#include "res/icons.h"

#include "res/resource_ids.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace {

struct CIconFile {
    UINT id;
    const char* name;
};

// IDI_ and IDB_ ids share this table, so a number may stand here only once: the scan stops at the
// first match.
constexpr CIconFile kIconFiles[] = {
    { IDI_APP, "app" },
    { IDI_BACK, "back" },
    { IDI_FORWARD, "forward" },
    { IDI_STEP_FORWARD, "step_forward" },
    { IDI_STEP_BACK, "step_back" },
    { IDI_PAUSE, "pause" },
    { IDI_STOP, "stop" },
    { IDI_OPEN, "open" },
    { IDI_END, "end" },
    { IDI_BEGIN, "begin" },
    { IDI_DEINTERLACE, "deinterlace" },
    { IDI_FIND, "find" },
    { IDI_MAKER_LOGO, "maker_logo" },
    { IDI_TWO_WINDOWS, "two_windows" },
    { IDI_SYNC, "sync" },
    { IDI_CONTINUOUS, "continuous" },
    { IDI_MARK_BEGIN, "mark_begin" },
    { IDI_COPY, "copy" },
    { IDI_RELOAD, "reload" },
    { IDI_PLAY, "play" },
    { IDI_MARK_END, "mark_end" },
    { IDI_INFO, "info" },
    { IDB_WEB_LINK, "web_link" },
    { IDB_MAIL_LINK, "mail_link" },
};

} // namespace

QString IconResourcePath(UINT id)
{
    for (const CIconFile& file : kIconFiles) {
        if (file.id == id)
            return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(file.name));
    }
    return {};
}

QPixmap LoadIconPixmap(UINT id, QSize size)
{
    const QString path = IconResourcePath(id);
    if (path.isEmpty() || size.isEmpty())
        return {};
    // Without an application object there is no ratio to ask for, so 1.0 is used.
    return RenderSvgPixmap(path, size, qApp ? qApp->devicePixelRatio() : 1.0);
}

QPixmap RenderSvgPixmap(const QString& path, QSize size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    // The pixmap is sized in physical pixels: 16x16 at a ratio of 2 gives 32x32. Once the ratio is
    // set, the painter works in logical units, so the render rectangle below is plain `size`.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined contents, which would show through the transparent parts of the
    // SVG.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}
