/*
 * Keeps a control's numeric id in a dynamic property on the widget itself, so there is no separate
 * table to maintain and the id goes away with the widget. Lookup reads that property back from the
 * dialog's children through GetDlgCtrlID. The text and kind helpers test the widget's class at run
 * time, so a new kind of control needs its own branch in both the getter and the setter.
 */
#include "ui/dlg_item.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>

namespace {

constexpr char kIdProperty[] = "dlgCtrlId";

} // namespace

void SetDlgCtrlID(QWidget* control, UINT id)
{
    control->setProperty(kIdProperty, QVariant::fromValue(id));
}

UINT GetDlgCtrlID(const QWidget* control)
{
    return control ? control->property(kIdProperty).toUInt() : 0;
}

QWidget* GetDlgItem(const QWidget* dialog, UINT id)
{
    // GetDlgCtrlID yields 0 for a widget without an id, so a search for 0 would match the first
    // unnumbered child.
    if (!dialog || id == 0)
        return nullptr;
    // Controls nested inside a group box or page are not found. If two children share an id, the
    // first in child order wins.
    for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (GetDlgCtrlID(child) == id)
            return child;
    }
    return nullptr;
}

QString GetControlText(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    // A null control ends here too, because qobject_cast of null gives null.
    return {};
}

void SetControlText(QWidget* control, const QString& text)
{
    // A combo box that is not editable keeps its selection: the call then changes nothing,
    // although GetControlText can read its text.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        combo->setEditText(text);
}

bool IsTextEntryControl(const QWidget* control)
{
    // Focus may sit on an inner widget, such as the viewport of a text edit, so the walk goes up
    // through the parents.
    for (const QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const QComboBox*>(widget) || qobject_cast<const QTextEdit*>(widget)
            || qobject_cast<const QPlainTextEdit*>(widget))
            return true;
        // The line edit inside a spin box or time control is part of that control.
        if (qobject_cast<const QLineEdit*>(widget))
            return !qobject_cast<const QAbstractSpinBox*>(widget->parentWidget());
        // The window itself has been tested by now; its parents belong to another window and must
        // not count.
        if (widget->isWindow())
            break;
    }
    return false;
}
