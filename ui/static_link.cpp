/*
 * A left click settles the address, opens it and keeps the outcome in m_color; the next paint
 * carries that colour into the label's palette.
 */
#include "ui/static_link.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

const QColor CStaticLink::kUnvisited(0, 0, 255);
const QColor CStaticLink::kVisited(128, 0, 128);

CStaticLink::CStaticLink(const QString& link, QWidget* parent) : QLabel(parent), m_link(link)
{
    setCursor(Qt::PointingHandCursor);
}

void CStaticLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    // The text is stored as the link on the first click, so a later change of the text no longer
    // changes what opens.
    if (m_link.isEmpty())
        m_link = text();
    if (m_link.isEmpty())
        return;
    if (QDesktopServices::openUrl(QUrl::fromUserInput(m_link))) {
        m_color = kVisited;
        update();
    } else {
        QApplication::beep();
    }
}

void CStaticLink::paintEvent(QPaintEvent* event)
{
    // Setting the font or palette asks for another paint, so each is set only when it differs; the
    // repeat paint finds nothing to change.
    if (IsTextStatic()) {
        QFont underlined = font();
        if (!underlined.underline()) {
            underlined.setUnderline(true);
            setFont(underlined);
        }
        QPalette colors = palette();
        if (colors.color(QPalette::WindowText) != m_color) {
            colors.setColor(QPalette::WindowText, m_color);
            setPalette(colors);
        }
    }
    QLabel::paintEvent(event);
}
