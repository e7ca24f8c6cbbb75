/*
 * Converts a window placement to and from its settings text and fits a stored rectangle to the
 * present screens. The text holds exclusive right and bottom edges while QRect keeps inclusive
 * ones, so parsing subtracts one and formatting adds it back. Parsing looks at no screen, so its
 * result still has to pass through PlaceOnScreens.
 */
#include "app/window_placement.h"

#include <QStringList>

namespace {

const QString kMaximized = QStringLiteral("Max");

// The window's title bar must be reachable: enough of the rectangle's top lies on a screen.
bool IsReachable(const QRect& rect, const QList<QRect>& screens)
{
    constexpr int kGrip = 40;
    const QRect titleBar(rect.left(), rect.top(), rect.width(), kGrip);
    for (const QRect& screen : screens) {
        const QRect shared = screen.intersected(titleBar);
        // At least 40 by 20 pixels must lie on one screen; shares of two screens are not added up.
        if (shared.width() >= kGrip && shared.height() >= kGrip / 2)
            return true;
    }
    return false;
}

} // namespace

bool ParsePlacement(const QString& text, CWindowPlacement& placement)
{
    if (text == kMaximized) {
        placement = { true, {} };
        return true;
    }
    const QStringList parts = text.split(u';');
    if (parts.size() != 4)
        return false;
    int edges[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        edges[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // "0;0;800;600" gives right 799 and width 800; equal left and right edges give width 0,
    // refused below.
    const QRect rect(QPoint(edges[0], edges[1]), QPoint(edges[2] - 1, edges[3] - 1));
    if (rect.isEmpty())
        return false;
    placement = { false, rect };
    return true;
}

QString FormatPlacement(const CWindowPlacement& placement)
{
    if (placement.maximized)
        return kMaximized;
    const QRect& rect = placement.rect;
    return QStringLiteral("%1;%2;%3;%4").arg(rect.left()).arg(rect.top()).arg(rect.right() + 1).arg(rect.bottom() + 1);
}

QRect PlaceOnScreens(const QRect& stored, const QRect& current, const QList<QRect>& screens, const QRect& primary)
{
    if (stored.width() < current.width() || stored.height() < current.height())
        return current;
    if (IsReachable(stored, screens))
        return stored;
    // The current size is applied last, so it wins even over a smaller primary screen.
    QRect moved(QPoint(0, 0), stored.size().boundedTo(primary.size()).expandedTo(current.size()));
    moved.moveCenter(primary.center());
    return moved;
}
