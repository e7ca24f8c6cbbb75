/*
 * Converts template coordinates to pixels, using base units measured once from a font in the
 * constructor.
 */
#include "ui/dialog_units.h"

#include <QApplication>
#include <QFontMetrics>

#include <cstdint>

namespace {

// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c)
{
    // In 64 bits, so that the product cannot overflow. With 35 / 4 the result is (35 + 2) / 4 = 9,
    // with -35 it is -9.
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t half = c / 2;
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the 52 letters, rounded.
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // A total advance of 365 gives 365 / 26 = 14 and (14 + 1) / 2 = 7; at least 1, so that sizes
    // do not collapse to zero.
    m_baseX = qMax(1, (letters / 26 + 1) / 2);
    m_baseY = qMax(1, metrics.height());
}

int CDialogUnits::ToPixelsX(int units) const
{
    return MulDiv(units, m_baseX, 4);
}

int CDialogUnits::ToPixelsY(int units) const
{
    return MulDiv(units, m_baseY, 8);
}

QRect CDialogUnits::MapDialogRect(int x, int y, int cx, int cy) const
{
    const int left = ToPixelsX(x);
    const int top = ToPixelsY(y);
    // With a base of 6, x 1 and cx 1 give edges 2 and 3, so width 1; converting cx alone would
    // give 2 and overlap a neighbour starting at 3.
    return QRect(left, top, ToPixelsX(x + cx) - left, ToPixelsY(y + cy) - top);
}

QSize CDialogUnits::MapDialogSize(int cx, int cy) const
{
    return QSize(ToPixelsX(cx), ToPixelsY(cy));
}

QFont DialogFont(const CDialogTemplate&)
{
    return QApplication::font();
}
