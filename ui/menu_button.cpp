/*
 * Splits one button into a main zone that clicks and a drop-down zone that opens a menu, and
 * paints both by hand. A left press is sorted by position: the main zone starts tracking and goes
 * on to the base class, the drop-down zone runs the menu and never reaches it. Three flags carry
 * the state: tracking lasts while the mouse button is held, pressed follows whether the pointer is
 * inside, and menu-showing suppresses the pushed look. Painting and icon placement both read the
 * look from PushedLook, so they shift together.
 */
#include "ui/menu_button.h"

#include "res/icons.h"
#include "ui/dialog.h"
#include "ui/popup_menu.h"
#include "ui/system_colors.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace {

constexpr int kIconSize = 16;
constexpr int kContentInset = 4;
constexpr int kDividerInset = 2;

} // namespace

CMenuButton::CMenuButton(QWidget* parent) : CManualCheckButton(parent) { }

CMenuButton::~CMenuButton() = default;

void CMenuButton::SetIcon(UINT iconId)
{
    m_icon = LoadIconPixmap(iconId, QSize(kIconSize, kIconSize));
    update();
}

void CMenuButton::SetMenu(UINT menuId, int submenu)
{
    m_menu = LoadMenu(menuId);
    m_submenu = submenu;
    update();
}

void CMenuButton::SetImageOffset(int x)
{
    if (m_imageX == x)
        return;
    m_imageX = x;
    update();
}

void CMenuButton::SetTextColorIndex(int index)
{
    m_textColorIndex = index;
    update();
}

void CMenuButton::SetCheck(int check)
{
    // Comparing first spares an unchanged state its repaint; owners can call this repeatedly.
    const bool checked = check == 1;
    if (checked == isChecked())
        return;
    setChecked(checked);
    repaint();
}

QSize CMenuButton::sizeHint() const
{
    // Without text, one digit stands in, so the button still gets a line height and a little
    // width.
    const QSize label = fontMetrics().size(Qt::TextSingleLine, text().isEmpty() ? QStringLiteral("0") : text());
    // A label 7 wide and 14 high gives a width of 8 + 16 + 7 + 16 + 8 = 55 and a height of 16 + 8
    // = 24.
    return QSize(2 * kContentInset + kIconSize + label.width() + kDropDownWidth + 8, qMax(kIconSize, label.height()) + 2 * kContentInset);
}

QPoint CMenuButton::IconPosition() const
{
    const int offset = PushedLook() ? 1 : 0;
    // The set offset counts only beside a text; an icon alone is centred left of the drop-down
    // part. For a width of 60 that is (60 - 16 - 16) / 2 - 1 = 13.
    const int x = m_imageX >= 0 && !text().isEmpty() ? m_imageX : (width() - kDropDownWidth - kIconSize) / 2 - 1;
    return QPoint(x + offset, (height() - kIconSize) / 2 + offset);
}

bool CMenuButton::InDropDownZone(QPoint pos) const
{
    // With a width of 60 the zone covers x 44 to 59. Without a menu there is no zone, and a press
    // there clicks like any other.
    return m_menu && pos.x() >= width() - kDropDownWidth && rect().contains(pos);
}

void CMenuButton::SetPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    // Painted at once rather than queued, so the button follows the mouse even if the click
    // handler then takes long.
    repaint();
}

void CMenuButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        CManualCheckButton::mousePressEvent(event);
        return;
    }
    // A press that arrives while the menu counts as showing only ends that state; it neither
    // clicks nor opens the menu again.
    if (m_menuShowing) {
        m_menuShowing = false;
        repaint();
        return;
    }
    // The base class never sees this press, so it does not go down or click.
    if (InDropDownZone(event->position().toPoint())) {
        OpenMenu();
        return;
    }
    m_tracking = true;
    SetPressed(true);
    CManualCheckButton::mousePressEvent(event);
}

void CMenuButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click counts as a press of its own, so two fast clicks both
    // work.
    if (event->button() == Qt::LeftButton) {
        m_tracking = true;
        SetPressed(true);
    }
    CManualCheckButton::mousePressEvent(event);
}

void CMenuButton::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging off the button releases its look and dragging back presses it again, for as long as
    // the left button is held.
    if (m_tracking)
        SetPressed(rect().contains(event->position().toPoint()));
    CManualCheckButton::mouseMoveEvent(event);
}

void CMenuButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Cleared before the base class handles the release, so a click handler called from there
        // finds the button up.
        m_tracking = false;
        SetPressed(false);
    }
    CManualCheckButton::mouseReleaseEvent(event);
}

void CMenuButton::focusInEvent(QFocusEvent* event)
{
    CManualCheckButton::focusInEvent(event);
    update();
}

void CMenuButton::focusOutEvent(QFocusEvent* event)
{
    CManualCheckButton::focusOutEvent(event);
    update();
}

void CMenuButton::changeEvent(QEvent* event)
{
    CManualCheckButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void CMenuButton::OpenMenu()
{
    // The flag surrounds the whole call to TrackMenu. Setting it turns off the pushed look and the
    // focus frame, and repaint shows that before the menu opens.
    m_menuShowing = true;
    repaint();
    // The caller has checked that a menu is loaded. If the chosen submenu does not exist, nothing
    // opens and the button returns to its normal look.
    QMenu* popup = m_submenu < 0 ? m_menu.get() : GetSubMenu(m_menu.get(), m_submenu);
    const QPoint below = mapToGlobal(QPoint(0, height()));
    if (popup)
        TrackMenu(popup, below.x(), below.y());
    m_menuShowing = false;
    repaint();
}

void CMenuButton::TrackMenu(QMenu* popup, int x, int y)
{
    // The parent dialog updates the items and gets the command; else the main window.
    IMenuOwner* owner = dynamic_cast<IMenuOwner*>(parentWidget());
    if (!owner)
        owner = GetMainWnd();
    TrackPopupMenu(popup, QPoint(x, y), owner, QRect(mapToGlobal(QPoint(0, 0)), size()));
}

void CMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    const QRect item = rect();
    const bool enabled = isEnabled();
    const bool focused = hasFocus();
    const bool pushed = PushedLook();
    const int offset = pushed ? 1 : 0;

    painter.fillRect(item, GetSysColor(COLOR_BTNFACE, colors));

    QStyleOptionButton frame;
    frame.initFrom(this);
    frame.rect = item;
    frame.features = QStyleOptionButton::None;
    // Focus is drawn by hand below, and hovering must not change the look.
    frame.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    frame.state |= pushed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (isChecked())
        frame.state |= QStyle::State_On;
    style()->drawControl(QStyle::CE_PushButtonBevel, &frame, &painter, this);

    if (enabled && (m_pressed || focused)) {
        painter.setPen(Qt::black);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // hence the -1.
        painter.drawRect(item.adjusted(0, 0, -1, -1));
    }

    // On a 60 by 24 button this is 36 by 16 at (4, 4), leaving the drop-down part free; it moves
    // by one pixel while pushed.
    const QRect content = item.adjusted(kContentInset, kContentInset, -kContentInset - kDropDownWidth, -kContentInset).translated(offset, offset);
    if ((focused || m_pressed) && !m_menuShowing) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Styles may draw it only after keyboard navigation; the button always shows it.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.rect = content;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }

    QRect textArea = content;
    if (!m_icon.isNull()) {
        const QPoint at = IconPosition();
        const QPixmap image = enabled ? m_icon : style()->generatedIconPixmap(QIcon::Disabled, m_icon, &frame);
        painter.drawPixmap(at, image);
        // The text is centred between the icon's right edge and the end of the content, not over
        // the whole button.
        textArea.setLeft(at.x() + kIconSize);
    }

    if (!text().isEmpty()) {
        painter.setFont(QApplication::font());
        constexpr int flags = Qt::AlignCenter | Qt::TextSingleLine;
        if (!enabled) {
            // Disabled text is drawn twice: a copy in the window colour one pixel down and right,
            // then the grey text over it, which looks engraved. The order matters, as the grey
            // must lie on top.
            painter.setPen(GetSysColor(COLOR_WINDOW, colors));
            painter.drawText(textArea.translated(1, 1), flags, text());
            painter.setPen(GetSysColor(COLOR_GRAYTEXT, colors));
        } else {
            painter.setPen(GetSysColor(m_textColorIndex >= 0 ? m_textColorIndex : COLOR_BTNTEXT, colors));
        }
        painter.drawText(textArea, flags, text());
    }

    const QRect inset = item.adjusted(kDividerInset, kDividerInset, -kDividerInset, -kDividerInset);
    // For a width of 60 the inset is 56 wide from x 2, so the dark line falls at 2 + 56 - 16 = 42
    // and the light one at 43, just before the zone that InDropDownZone tests from 44.
    const int dividerX = inset.left() + inset.width() - kDropDownWidth;
    painter.setPen(GetSysColor(COLOR_BTNSHADOW, colors));
    painter.drawLine(dividerX, inset.top(), dividerX, inset.bottom());
    painter.setPen(GetSysColor(COLOR_BTNHIGHLIGHT, colors));
    painter.drawLine(dividerX + 1, inset.top(), dividerX + 1, inset.bottom());

    // A downward triangle: the tip pixel, then rows of 3, 5 and 7 above it.
    const QPoint tip(dividerX + 8 + offset, inset.top() + inset.height() / 2 + 1 + offset);
    painter.setPen(Qt::black);
    painter.drawPoint(tip);
    painter.setPen(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT, colors));
    for (int row = 1; row <= 3; ++row)
        painter.drawLine(tip.x() - row, tip.y() - row, tip.x() + row, tip.y() - row);

    if (m_menuShowing && enabled) {
        // Dark lines at the top and left and light ones at the bottom and right make the drop-down
        // part look sunken while its menu is open.
        const QRect zone = QRect(dividerX + 1, inset.top(), kDropDownWidth, inset.height()).adjusted(-1, -1, 1, 1);
        painter.setPen(GetSysColor(COLOR_BTNSHADOW, colors));
        painter.drawLine(zone.topLeft(), zone.topRight());
        painter.drawLine(zone.topLeft(), zone.bottomLeft());
        painter.setPen(GetSysColor(COLOR_BTNHIGHLIGHT, colors));
        painter.drawLine(zone.bottomLeft(), zone.bottomRight());
        painter.drawLine(zone.topRight(), zone.bottomRight());
    }
}
