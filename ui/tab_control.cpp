/*
 * Lays a child QTabBar along the top edge and paints the frame beneath it. Item calls go straight
 * to the bar, and its currentChanged is passed on as SelectionChanged. DisplayRect follows the
 * bar's geometry and sets where the frame is drawn.
 */
#include "ui/tab_control.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

CTabControl::CTabControl(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar(this))
{
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // QTabBar makes the first inserted tab current, so SelectionChanged is also emitted by the
    // first InsertItem.
    connect(m_tabs, &QTabBar::currentChanged, this, &CTabControl::SelectionChanged);
    setFocusProxy(m_tabs);
}

int CTabControl::InsertItem(int index, const QString& text)
{
    const int inserted = m_tabs->insertTab(index, text);
    // Inserting a tab does not resize this control, so resizeEvent will not fit the bar's new
    // height.
    m_tabs->resize(width(), m_tabs->sizeHint().height());
    update();
    return inserted;
}

int CTabControl::GetItemCount() const
{
    return m_tabs->count();
}

int CTabControl::GetCurSel() const
{
    return m_tabs->currentIndex();
}

void CTabControl::SetCurSel(int index)
{
    m_tabs->setCurrentIndex(index);
}

QRect CTabControl::GetItemRect(int index) const
{
    if (index < 0 || index >= m_tabs->count())
        return {};
    return m_tabs->tabRect(index).translated(m_tabs->pos());
}

QRect CTabControl::DisplayRect() const
{
    // bottom() is the last row inside the bar: a bar 24 high ends at 23 and the area starts at 24.
    // Without tabs the area fills the control.
    const int top = m_tabs->count() > 0 ? m_tabs->geometry().bottom() + 1 : 0;
    return QRect(0, top, width(), height() - top);
}

QSize CTabControl::sizeHint() const
{
    return QSize(200, m_tabs->sizeHint().height() + 100);
}

void CTabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = DisplayRect();
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = m_tabs->size();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void CTabControl::resizeEvent(QResizeEvent*)
{
    m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
}
