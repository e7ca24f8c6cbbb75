/*
 * Builds a dialog's widgets in two stages. First each control is created by its kind, given its id
 * and configured from its style bits; then radio groups and label buddies are linked, which needs
 * the whole list because both look at neighbouring controls. The list runs parallel to the
 * template's controls, and the linking relies on equal indices. All widgets are children of the
 * dialog, which deletes them.
 */
#include "ui/template_builder.h"

#include "res/icons.h"
#include "ui/check_buttons.h"
#include "ui/dialog_units.h"
#include "ui/dlg_item.h"
#include "ui/tab_control.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextBrowser>
#include <QTimeEdit>

namespace {

// True when at least one bit of `style` is set, so a mask of several bits does not ask for all of
// them.
bool Has(const CControlTemplate& control, DWORD style)
{
    return (control.style & style) != 0;
}

// A kind without a case gets a bare QWidget, so the result is never null and the list keeps one
// entry for each control.
QWidget* CreateDefault(const CControlTemplate& control, QWidget* parent)
{
    switch (control.kind) {
    case ControlKind::PushButton:
        return new QPushButton(parent);
    case ControlKind::CheckBox:
        if (Has(control, CS_PUSHLIKE))
            return Has(control, CS_MANUAL) ? new CManualCheckButton(parent) : new QPushButton(parent);
        return Has(control, CS_MANUAL) ? static_cast<QWidget*>(new CManualCheckBox(parent)) : new QCheckBox(parent);
    case ControlKind::RadioButton:
        return new QRadioButton(parent);
    case ControlKind::GroupBox:
        return new QGroupBox(parent);
    // Text and pictures share QLabel; SetUpStatic tells them apart by kind.
    case ControlKind::Label:
    case ControlKind::IconStatic:
    case ControlKind::BitmapStatic:
        return new QLabel(parent);
    case ControlKind::EtchedLine:
    case ControlKind::Frame:
        return new QFrame(parent);
    case ControlKind::Edit:
        return Has(control, CS_MULTILINE) ? static_cast<QWidget*>(new QPlainTextEdit(parent)) : new QLineEdit(parent);
    case ControlKind::ComboBox:
    case ControlKind::DropDownList:
        return new QComboBox(parent);
    case ControlKind::Trackbar:
        return new QSlider(Qt::Horizontal, parent);
    case ControlKind::DateTimePicker:
        return new QTimeEdit(parent);
    case ControlKind::TabControl:
        return new CTabControl(parent);
    case ControlKind::RichEdit:
        return new QTextBrowser(parent);
    }
    return new QWidget(parent);
}

// CS_CENTER wins when CS_RIGHT is set as well. Multi-line text starts at the top, while a single
// line is centred vertically.
Qt::Alignment TextAlignment(const CControlTemplate& control)
{
    const Qt::Alignment horizontal = Has(control, CS_CENTER) ? Qt::AlignHCenter
        : Has(control, CS_RIGHT)                             ? Qt::AlignRight
                                                             : Qt::AlignLeft;
    return horizontal | (Has(control, CS_MULTILINE) ? Qt::AlignTop : Qt::AlignVCenter);
}

// Buttons do not wrap their text: a multi-line one gets line breaks between words so
// that each line fits `width`.
QString WrappedText(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ')) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // The empty-line test lets a word wider than `width` stand alone on its line, unbroken,
        // without an empty line before it. With 30-pixel words, 5-pixel spaces and a width of 70,
        // two words (65) share a line and the third (100) starts a new one.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // The line being filled when the words run out has not been stored yet.
    lines.append(line);
    return lines.join(u'\n');
}

void SetUpButton(const CControlTemplate& control, QAbstractButton* button, int width)
{
    button->setText(control.text.Get());
    if (Has(control, CS_MULTILINE)) {
        // Room for the check mark or radio circle in front of the text.
        const int indicator = button->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button) + 6;
        button->setText(WrappedText(control.text.Get(), button->fontMetrics(), width - indicator));
    }
    // A push-like check box can be a plain QPushButton, which does not hold a checked state unless
    // told to.
    if (control.kind == ControlKind::CheckBox)
        button->setCheckable(true);
    // Qt's own exclusion covers all radio buttons of one parent. Here every control has the dialog
    // as its parent, so separate groups would be merged into one.
    if (control.kind == ControlKind::RadioButton) {
        // Clicks check within the template's group (below), as automatic radio buttons do.
        button->setAutoExclusive(false);
        button->setCheckable(true);
    }
    if (auto* push = qobject_cast<QPushButton*>(button); push && Has(control, CS_DEFAULT))
        push->setDefault(true);
}

void SetUpStatic(const CControlTemplate& control, QLabel* label, const QSize& size)
{
    if (control.kind == ControlKind::Label) {
        label->setText(control.text.Get());
        label->setAlignment(TextAlignment(control));
        label->setWordWrap(Has(control, CS_MULTILINE));
        // Without this QLabel guesses the format, and text that resembles markup would be rendered
        // as such.
        label->setTextFormat(Qt::PlainText);
    } else {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (control.image)
            label->setPixmap(LoadIconPixmap(control.image, size));
    }
}

void SetUpFrame(const CControlTemplate& control, QFrame* frame)
{
    if (control.kind == ControlKind::EtchedLine)
        frame->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    else
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
}

// `rect` is a copy, so the combo box branch can shorten it before the geometry is set at the end.
// QPlainTextEdit is a QFrame too and matches no earlier branch; the kind test in the frame branch
// keeps it from getting a plain box.
void SetUp(const CControlTemplate& control, QWidget* widget, QRect rect)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        SetUpButton(control, button, rect.width());
    else if (auto* label = qobject_cast<QLabel*>(widget))
        SetUpStatic(control, label, rect.size());
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(control.text.Get());
    else if (auto* text = qobject_cast<QTextBrowser*>(widget))
        text->setReadOnly(true);
    else if (auto* frame = qobject_cast<QFrame*>(widget); frame && (control.kind == ControlKind::EtchedLine || control.kind == ControlKind::Frame))
        SetUpFrame(control, frame);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(control.text.Get());
        edit->setReadOnly(Has(control, CS_READONLY));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setEditable(control.kind == ControlKind::ComboBox);
        // The template's height is that of the dropped list; closed, the box is one line.
        const int closed = qMin(rect.height(), combo->sizeHint().height());
        // With a template height of 100 and a closed box of 20, the list shows 100 / 20 = 5 items
        // and the widget becomes 20 high. The inner qMax prevents a division by zero, the outer
        // one keeps at least one item visible.
        combo->setMaxVisibleItems(qMax(1, rect.height() / qMax(1, closed)));
        rect.setHeight(closed);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setTickPosition(Has(control, CS_TICK_BOTTOM) ? QSlider::TicksBelow : QSlider::NoTicks);
    } else if (auto* time = qobject_cast<QTimeEdit*>(widget)) {
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    }
    // Comes after the branches so that it replaces the style set by SetUpFrame, and it also
    // reaches labels and text views, which are QFrames. An etched line is left out because a panel
    // style would replace its line.
    if (auto* frame = qobject_cast<QFrame*>(widget); frame && Has(control, CS_SUNKEN) && control.kind != ControlKind::EtchedLine)
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    widget->setGeometry(rect);
    // Every radio button is a tab stop: arrow keys do not walk the group here.
    const bool tabStop = Has(control, CS_TABSTOP) || control.kind == ControlKind::RadioButton;
    // A widget whose class takes no focus stays that way. For the others this choice also decides
    // which ones SetLabelBuddies can find, as it looks for the Tab bit.
    if (widget->focusPolicy() != Qt::NoFocus)
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    widget->setEnabled(!Has(control, CS_DISABLED));
    // Hiding a control explicitly keeps it hidden when the dialog is shown later.
    widget->setVisible(!Has(control, CS_HIDDEN));
}

// Automatic radio buttons: a click checks the button and clears the others of its group,
// which runs from a control with CS_GROUP to the next one.
void LinkRadioGroups(const CDialogTemplate& dialogTemplate, const QList<QWidget*>& widgets)
{
    // Holds the radio buttons of the group being scanned; `link` connects them and empties the
    // list for the next group.
    QList<QAbstractButton*> group;
    auto link = [&group]() {
        for (QAbstractButton* button : group) {
            // Each handler keeps its own copy of the members, as `group` is cleared right
            // afterwards. A click on the checked button first unchecks it, since auto-exclusion is
            // off, and the handler checks it again. setChecked does not emit clicked, so the
            // handlers do not set each other off.
            QObject::connect(button, &QAbstractButton::clicked, button, [button, members = group]() {
                for (QAbstractButton* other : members)
                    other->setChecked(other == button);
            });
        }
        group.clear();
    };
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        const CControlTemplate& control = dialogTemplate.controls[size_t(i)];
        // The old group is closed before this control is looked at, so a radio button with
        // CS_GROUP becomes the first of the new one. Radios A (CS_GROUP), B and C (CS_GROUP) give
        // the groups A, B and C alone.
        if (Has(control, CS_GROUP))
            link();
        if (control.kind == ControlKind::RadioButton && !Has(control, CS_MANUAL))
            group.append(qobject_cast<QAbstractButton*>(widgets[i]));
    }
    // No CS_GROUP control follows the last group, so it is linked here.
    link();
}

// A label's mnemonic moves the focus to the next control that takes it.
void SetLabelBuddies(const QList<QWidget*>& widgets)
{
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(widgets[i]);
        if (!label || !label->text().contains(u'&'))
            continue;
        for (qsizetype next = i + 1; next < widgets.size(); ++next) {
            // StrongFocus contains the Tab bit and ClickFocus does not, so controls without a tab
            // stop are passed over. This needs the policies that SetUp has already assigned.
            if (widgets[next]->focusPolicy() & Qt::TabFocus) {
                label->setBuddy(widgets[next]);
                break;
            }
        }
    }
}

} // namespace

QList<QWidget*> BuildDialogControls(const CDialogTemplate& dialogTemplate, QWidget* dialog)
{
    // Dialog units scale with the font, so the converter is made from the template's font before
    // anything is measured.
    const CDialogUnits units(DialogFont(dialogTemplate));
    dialog->resize(units.MapDialogSize(dialogTemplate.cx, dialogTemplate.cy));
    QList<QWidget*> widgets;
    for (const CControlTemplate& control : dialogTemplate.controls) {
        QWidget* widget = CreateDefault(control, dialog);
        SetDlgCtrlID(widget, control.id);
        SetUp(control, widget, units.MapDialogRect(control.x, control.y, control.cx, control.cy));
        widgets.append(widget);
    }
    LinkRadioGroups(dialogTemplate, widgets);
    SetLabelBuddies(widgets);
    return widgets;
}
