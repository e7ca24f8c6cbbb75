#include "ui/pos_slider.h"

#include "platform/rect.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QProxyStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace {

// The slider's style with a thumb of a fixed length across the channel.
class CThumbStyle : public QProxyStyle {
public:
    explicit CThumbStyle(const QString& baseStyle) : QProxyStyle(baseStyle) { }

    void SetLength(int px) { m_length = px; }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (m_length > 0) {
            switch (metric) {
            case PM_SliderThickness:
            case PM_SliderControlThickness:
                return m_length;
            case PM_SliderLength:
                return m_length / 2 + 1;
            default:
                break;
            }
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int m_length = 0;
};

} // namespace

CPosSlider::CPosSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(TicksBelow);
    connect(this, &QAbstractSlider::actionTriggered, this, [this]() { m_unreportedJump = false; });
}

CPosSlider::~CPosSlider() = default;

void CPosSlider::SetJumpToClick(bool on)
{
    m_jumpToClick = on;
}

void CPosSlider::SetSelection(int start, int end)
{
    if (start == m_selectionStart && end == m_selectionEnd)
        return;
    m_selectionStart = start;
    m_selectionEnd = end;
    update();
}

void CPosSlider::SetThumbLength(int px)
{
    px = std::max(px, 0);
    if (px == m_thumbLength)
        return;
    m_thumbLength = px;
    auto* thumbStyle = dynamic_cast<CThumbStyle*>(style());
    if (!thumbStyle) {
        thumbStyle = new CThumbStyle(style()->name());
        thumbStyle->setParent(this);
        setStyle(thumbStyle);
    }
    thumbStyle->SetLength(px);
    updateGeometry();
    update();
}

QRect CPosSlider::ThumbRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

bool CPosSlider::JumpTo(QPoint point)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (thumb.contains(point))
        return false;
    // The channel as high as the thumb, so that a press beside the thumb counts.
    QRect channel = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    channel.setTop(thumb.top());
    channel.setBottom(thumb.bottom());
    if (channel.isEmpty() || !channel.contains(point))
        return false;
    // The offset grows from minus half a thumb at the left end to plus half at the right,
    // so that the thumb, which travels a thumb's width less than the channel, lands under
    // the cursor.
    const int thumbWidth = thumb.width();
    const int channelWidth = channel.width();
    const int x = point.x() - channel.left();
    const int offset = MulDiv(x, thumbWidth, channelWidth) - thumbWidth / 2;
    const int fromLeft = MulDiv(x + offset, maximum() - minimum(), channelWidth);
    setValue(option.upsideDown ? maximum() - fromLeft : minimum() + fromLeft);
    return true;
}

void CPosSlider::mousePressEvent(QMouseEvent* event)
{
    m_unreportedJump = false;
    const QPoint point = event->position().toPoint();
    if (m_jumpToClick && event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton) {
        m_unreportedJump = JumpTo(point);
        // Only a press that now lies on the thumb drags it; others end here.
        if (!ThumbRect().contains(point)) {
            event->accept();
            return;
        }
    }
    QSlider::mousePressEvent(event);
    const bool holding = isSliderDown() || repeatAction() != SliderNoAction;
    if (event->isAccepted() && holding && !m_tracking) {
        m_tracking = true;
        emit Tracking(true);
    }
}

void CPosSlider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (event->buttons() != Qt::NoButton)
        return;
    // The jump moved the thumb silently; its release reports where it landed.
    if (m_unreportedJump)
        triggerAction(SliderMove);
    EndTracking();
}

void CPosSlider::hideEvent(QHideEvent* event)
{
    EndTracking();
    QSlider::hideEvent(event);
}

void CPosSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        EndTracking();
    QSlider::changeEvent(event);
}

void CPosSlider::EndTracking()
{
    m_unreportedJump = false;
    if (!m_tracking)
        return;
    m_tracking = false;
    emit Tracking(false);
}

int CPosSlider::ValueX(const QStyleOptionSlider& option, int value) const
{
    QStyleOptionSlider placed = option;
    placed.sliderPosition = std::clamp(value, minimum(), maximum());
    return style()->subControlRect(QStyle::CC_Slider, &placed, QStyle::SC_SliderHandle, this).center().x();
}

void CPosSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);

    // The channel shows the selection, so it is drawn without the style's fill up to the
    // thumb; the thumb goes on top of the selection.
    QStyleOptionSlider channel = option;
    channel.subControls = QStyle::SC_SliderGroove;
    if (tickPosition() != NoTicks)
        channel.subControls |= QStyle::SC_SliderTickmarks;
    channel.activeSubControls = QStyle::SC_None;
    channel.sliderPosition = channel.upsideDown ? maximum() : minimum();
    style()->drawComplexControl(QStyle::CC_Slider, &channel, &painter, this);

    if (HasSelection())
        PaintSelection(painter, option);

    option.subControls = QStyle::SC_SliderHandle;
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (isSliderDown()) {
        option.activeSubControls = QStyle::SC_SliderHandle;
        option.state |= QStyle::State_Sunken;
    } else if (underMouse() && thumb.contains(mapFromGlobal(QCursor::pos()))) {
        option.activeSubControls = QStyle::SC_SliderHandle;
    } else {
        option.activeSubControls = QStyle::SC_None;
    }
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void CPosSlider::PaintSelection(QPainter& painter, const QStyleOptionSlider& option) const
{
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int from = ValueX(option, m_selectionStart);
    const int to = ValueX(option, m_selectionEnd);
    const QRect band(QPoint(std::min(from, to), groove.top() + 1), QPoint(std::max(from, to), groove.bottom() - 1));
    painter.fillRect(band, palette().brush(QPalette::Highlight));

    // A small triangle below each end, in the row of the ticks, pointing at the channel.
    const int size = std::max(3, style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, &option, this));
    const int base = rect().bottom();
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().brush(QPalette::WindowText));
    for (const int x : { from, to }) {
        const QPolygon mark({ QPoint(x, base - size + 1), QPoint(x - size + 1, base), QPoint(x + size - 1, base) });
        painter.drawPolygon(mark);
    }
}
