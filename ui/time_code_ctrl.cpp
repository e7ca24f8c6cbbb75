/*
 * A spin box that draws and edits a time code itself, one selected field at a time. Positions set
 * by the program arrive through SetPosition and raise no signal; keys, typed digits and spins go
 * through ChangeByUser, which stores the time and emits DateTimeChange. Both routes end in
 * UpdateText, which rebuilds m_text, the string that painting uses. m_typedDigits and its timer
 * track a run of typed digits, which EndEntry breaks off when the position, precision, field or
 * focus changes.
 */
#include "ui/time_code_ctrl.h"

#include "platform/locale/locale.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <algorithm>

namespace {

constexpr int kTypingTimeoutMs = 1000;
// Between the edge of the text area and the text.
constexpr int kTextMargin = 1;

// Stops at the ends without wrapping: left of the hour is still the hour.
TimeCodeField Neighbour(TimeCodeField field, int direction)
{
    return TimeCodeField(std::clamp(int(field) + direction, int(TimeCodeField::Hour), int(TimeCodeField::Fraction)));
}

} // namespace

CTimeCodeCtrl::CTimeCodeCtrl(QWidget* parent) : QAbstractSpinBox(parent), m_separator(GetDecimalSeparator())
{
    // The fields are drawn here, narrower than an editor would lay them out; the spin
    // box's own editor stays hidden and unused.
    lineEdit()->hide();
    setKeyboardTracking(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::TabFocus);
    m_typingTimer.setSingleShot(true);
    m_typingTimer.setInterval(kTypingTimeoutMs);
    // Only the run is forgotten. The digits typed so far are already in m_time, and the next digit
    // starts the field anew.
    connect(&m_typingTimer, &QTimer::timeout, this, [this]() { m_typedDigits = 0; });
}

// -1 blanks the display and anything lower is refused, though even a refused call ends a typing
// run. While blank, m_time keeps the last time.
bool CTimeCodeCtrl::SetPosition(REFERENCE_TIME t)
{
    EndEntry();
    if (t < -1)
        return false;
    const bool blank = t == -1;
    if (!blank)
        m_time = TimeCodeFromReferenceTime(t, m_precision);
    if (blank != m_blank) {
        m_blank = blank;
        // The spin buttons show whether they step.
        update();
    }
    UpdateText();
    return true;
}

bool CTimeCodeCtrl::GetPosition(REFERENCE_TIME& t) const
{
    // Returns the time as stored, not as it was passed in: at precision 2 a position of 12345678
    // is kept as 1.24 s and comes back as 12400000.
    t = m_blank ? -1 : ReferenceTimeFromTimeCode(m_time);
    return true;
}

void CTimeCodeCtrl::SetFrameStep(int ms)
{
    // A step outside 1 to 999 ms is ignored and the previous one stays.
    if (ms >= 1 && ms < 1000)
        m_step = ms;
}

void CTimeCodeCtrl::SetPrecision(int digits)
{
    if (digits < 1 || digits > 3 || digits == m_precision)
        return;
    m_precision = digits;
    EndEntry();
    // The width depends on the number of fraction digits, so the layout has to ask for sizeHint
    // again.
    updateGeometry();
    UpdateText();
}

QAbstractSpinBox::StepEnabled CTimeCodeCtrl::stepEnabled() const
{
    return m_blank ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void CTimeCodeCtrl::stepBy(int steps)
{
    if (m_blank || steps == 0)
        return;
    // With the focus a spin is a key on the focused field; without, a frame step forward
    // (up) or back.
    if (hasFocus()) {
        StepField(steps);
        return;
    }
    EndEntry();
    // Unlike a field step this moves the whole time, so it carries: one 40 ms step back from 1.000
    // s gives 0.960 s. Stepping back stops at zero, while passing 24 hours wraps to the start of
    // the day.
    const REFERENCE_TIME moved = ReferenceTimeFromTimeCode(m_time) + REFERENCE_TIME(steps) * m_step * kTimeUnitsPerMs;
    ChangeByUser(TimeCodeFromReferenceTime(std::max<REFERENCE_TIME>(moved, 0), m_precision));
}

QSize CTimeCodeCtrl::sizeHint() const
{
    // The style may still change the font of a widget not yet shown, and the text is measured with
    // that font.
    ensurePolished();
    const QString widest = TimeCodeText(CTimeCode {}, m_separator, m_precision);
    const QSize text(fontMetrics().horizontalAdvance(widest) + 2 * kTextMargin, lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, text, this);
}

QSize CTimeCodeCtrl::minimumSizeHint() const
{
    // A time shown in part is of no use.
    return sizeHint();
}

QRect CTimeCodeCtrl::TextArea() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, this);
}

TimeCodeField CTimeCodeCtrl::FieldAt(int x) const
{
    // A blank control has no text to measure, so a zero time stands in and clicks still find a
    // field.
    const QString text = m_text.isEmpty() ? TimeCodeText(CTimeCode {}, m_separator, m_precision) : m_text;
    const QFontMetrics metrics = fontMetrics();
    const int offset = x - TextArea().left() - kTextMargin;
    for (TimeCodeField field : { TimeCodeField::Hour, TimeCodeField::Minute, TimeCodeField::Second }) {
        // A field reaches to the middle of the separator after it.
        const CTextSpan span = TimeCodeFieldSpan(field, m_precision);
        const int end = span.start + span.length;
        // With digits 8 wide and a colon 4 wide, the hour ends at 16 and reaches to 18, so offset
        // 17 is the hour and 18 the minute. Offsets left of the text also give the hour; those
        // past the seconds fall through to the fraction.
        if (offset < metrics.horizontalAdvance(text.left(end)) + metrics.horizontalAdvance(text.at(end)) / 2)
            return field;
    }
    return TimeCodeField::Fraction;
}

void CTimeCodeCtrl::paintEvent(QPaintEvent* event)
{
    QAbstractSpinBox::paintEvent(event);
    QPainter painter(this);
    const QRect area = TextArea();
    // Covers whatever the base class painted in the text area; its frame and buttons remain.
    painter.fillRect(area, palette().brush(QPalette::Base));
    if (m_text.isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    const int left = area.left() + kTextMargin;
    const int top = area.top() + (area.height() - metrics.height()) / 2;
    const int baseline = top + metrics.ascent();
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(left, baseline, m_text);
    if (!hasFocus())
        return;
    const CTextSpan span = TimeCodeFieldSpan(m_field, m_precision);
    const QString field = m_text.mid(span.start, span.length);
    const int x = left + metrics.horizontalAdvance(m_text.left(span.start));
    // The selected field is drawn a second time over the highlight. Its place is the width of the
    // text before it, the same measure FieldAt uses, so clicks and highlight agree.
    painter.fillRect(QRect(x, top, metrics.horizontalAdvance(field), metrics.height()), palette().brush(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(x, baseline, field);
}

// The base class is not called, so its own key handling stays out of the way. Keys not used here
// are ignored and so go on to the parent, where a dialog can act on Enter or Escape.
void CTimeCodeCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        SelectField(Neighbour(m_field, event->key() == Qt::Key_Left ? -1 : 1));
        return;
    case Qt::Key_Home:
        SelectField(TimeCodeField::Hour);
        return;
    case Qt::Key_End:
        SelectField(TimeCodeField::Fraction);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        StepField(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
        // Only the keypad's plus and minus step; those of the main keys drop through and end up
        // ignored.
        if (keypad) {
            StepField(event->key() == Qt::Key_Plus ? 1 : -1);
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Compares with '0' to '9' because digits of other scripts would not give 0 to 9 when u'0' is
    // subtracted.
    if (!command && text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') {
        TypeDigit(text[0].unicode() - u'0');
        return;
    }
    event->ignore();
}

void CTimeCodeCtrl::mousePressEvent(QMouseEvent* event)
{
    QAbstractSpinBox::mousePressEvent(event);
    // The spin buttons took it; anything else is a click on the text.
    if (event->button() != Qt::LeftButton || event->isAccepted())
        return;
    event->accept();
    setFocus(Qt::MouseFocusReason);
    SelectField(FieldAt(qRound(event->position().x())));
}

void CTimeCodeCtrl::focusInEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusInEvent(event);
    update(TextArea());
}

void CTimeCodeCtrl::focusOutEvent(QFocusEvent* event)
{
    // Coming back to the control then starts a new number instead of continuing the old one.
    EndEntry();
    QAbstractSpinBox::focusOutEvent(event);
    update(TextArea());
}

void CTimeCodeCtrl::showEvent(QShowEvent* event)
{
    QAbstractSpinBox::showEvent(event);
    // Owners copy a template's focus policy after construction; clicks must still not
    // focus the control through its spin buttons (mousePressEvent focuses on the text).
    setFocusPolicy(focusPolicy() & Qt::TabFocus ? Qt::TabFocus : Qt::NoFocus);
}

void CTimeCodeCtrl::SelectField(TimeCodeField field)
{
    // Done even when the field stays the same, so clicking it again lets the next digit start
    // over.
    EndEntry();
    if (field == m_field)
        return;
    m_field = field;
    update(TextArea());
}

void CTimeCodeCtrl::StepField(int delta)
{
    if (m_blank)
        return;
    EndEntry();
    ChangeByUser(StepTimeCodeField(m_time, m_field, delta, m_step));
}

void CTimeCodeCtrl::TypeDigit(int digit)
{
    if (m_blank)
        return;
    // The shown value doubles as the run's value, so there is no separate buffer. In the minutes,
    // 4 gives 04 and starts the timer; 5 within a second gives 45, ends the run and moves on to
    // the seconds.
    const CDigitEntry entry = TypeTimeCodeDigit({ m_time.Field(m_field), m_typedDigits }, m_field, digit, m_precision);
    CTimeCode code = m_time;
    code.SetField(m_field, entry.value);
    m_typedDigits = entry.typedDigits;
    if (m_typedDigits > 0)
        m_typingTimer.start();
    else
        m_typingTimer.stop();
    ChangeByUser(code);
    // As in a time edit, a completed field hands on to the next.
    if (m_typedDigits == 0 && m_field != TimeCodeField::Fraction)
        SelectField(Neighbour(m_field, 1));
}

void CTimeCodeCtrl::EndEntry()
{
    m_typingTimer.stop();
    m_typedDigits = 0;
}

void CTimeCodeCtrl::ChangeByUser(const CTimeCode& code)
{
    // An unchanged time raises no signal, for instance when the digit typed equals the value
    // already shown.
    if (code == m_time)
        return;
    // Stored before the signal, so a handler that calls GetPosition gets the new time.
    m_time = code;
    UpdateText();
    emit DateTimeChange();
}

void CTimeCodeCtrl::UpdateText()
{
    QString text = m_blank ? QString() : TimeCodeText(m_time, m_separator, m_precision);
    // Positions that differ by less than the shown fraction often give the same text and then cost
    // no repaint.
    if (text == m_text)
        return;
    m_text = std::move(text);
    update(TextArea());
}
