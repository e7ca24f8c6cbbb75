/*
 * Paints a push button by hand: the style draws the bevel, then the icon, the text and the focus
 * frame go on top. Placement runs through one helper for both axes, and the position methods used
 * for painting include the shift of a pressed button, so their results change with the button's
 * state.
 */
#include "ui/icon_button.h"

#include "res/icons.h"
#include "ui/dialog.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace {

constexpr int kIconSize = 16;

} // namespace

CIconButton::CIconButton(QWidget* parent) : QPushButton(parent) { }

bool CIconButton::AttachButton(UINT id, CDialog* parent, UINT iconId)
{
    // The icon is set only once the control has been taken over; on failure the button stays as it
    // was.
    if (!parent || !parent->SubclassDlgItem(id, this))
        return false;
    SetIcon(iconId);
    return true;
}

void CIconButton::SetIcon(UINT iconId)
{
    m_icon = LoadIconPixmap(iconId, QSize(kIconSize, kIconSize));
    update();
}

int CIconButton::Place(int position, int extent, int itemExtent)
{
    // For an extent of 23 and an icon of 16, centring gives (23 - 16) / 2 = 3; the odd pixel goes
    // to the far side. Any other position is used unchanged.
    return position == kCentred ? (extent - itemExtent) / 2 : position;
}

QPoint CIconButton::IconPosition() const
{
    return QPoint(Place(m_imagePos.x(), width(), kIconSize), Place(m_imagePos.y(), height(), kIconSize))
        + QPoint(PushOffset(), PushOffset());
}

QPoint CIconButton::TextPosition() const
{
    // paintEvent measures the text with the same flags; the two must agree or the text would be
    // clipped or off centre.
    const QSize extent = fontMetrics().size(Qt::TextShowMnemonic, text());
    QPoint at(Place(m_textPos.x(), width(), extent.width()), Place(m_textPos.y(), height(), extent.height()));
    // Centred text sits one pixel higher.
    if (m_textPos.y() == kCentred)
        at.ry() -= 1;
    return at + QPoint(PushOffset(), PushOffset());
}

void CIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton frame;
    frame.initFrom(this);
    frame.features = QStyleOptionButton::None;
    // The focus frame is drawn separately below, so the bevel must not show focus of its own.
    frame.state &= ~QStyle::State_HasFocus;
    frame.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &frame, &painter, this);

    const bool enabled = isEnabled();
    if (!m_icon.isNull())
        painter.drawPixmap(IconPosition(), enabled ? m_icon : style()->generatedIconPixmap(QIcon::Disabled, m_icon, &frame));
    const QSize extent = fontMetrics().size(Qt::TextShowMnemonic, text());
    style()->drawItemText(&painter, QRect(TextPosition(), extent), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                          palette(), enabled, text(), QPalette::ButtonText);

    if (enabled && hasFocus()) {
        const int side = qMin(width(), height());
        // A quarter of the shorter side, at most 3: a side of 8 gives 2, a side of 15 gives 3, and
        // a side of 23 gives 5, cut to 3.
        const int inset = (side / 4) * 4 < 13 ? side / 4 : 3;
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Styles may draw it only after keyboard navigation; the button always shows it.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.rect = rect().adjusted(inset, inset, -inset, -inset);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
