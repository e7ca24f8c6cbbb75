/*
 * Sets up the buttons whose owner controls their check state, and tells them from those that
 * toggle themselves.
 */
#include "ui/check_buttons.h"

CManualCheckButton::CManualCheckButton(QWidget* parent) : QPushButton(parent)
{
    // Unlike a check box, a push button is not checkable by default.
    setCheckable(true);
}

CManualCheckBox::CManualCheckBox(QWidget* parent) : QCheckBox(parent) { }

bool IsAutoCheckButton(const QWidget* control)
{
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    return button && button->isCheckable() && !qobject_cast<const CManualCheckButton*>(control)
        && !qobject_cast<const CManualCheckBox*>(control);
}
