#pragma once
// Controls addressed by their numeric id, as dialogs address them.

#include "platform/types.h"

#include <QString>

class QWidget;

// Gives `control` the id its dialog finds it by.
void SetDlgCtrlID(QWidget* control, UINT id);
// The id of `control`; 0 when it has none.
UINT GetDlgCtrlID(const QWidget* control);
// The direct child of `dialog` with id `id`; null when there is none.
QWidget* GetDlgItem(const QWidget* dialog, UINT id);

// The text a control shows (button, label, group box, edit field, combo box); empty for
// other kinds.
QString GetControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

// True when `control` is a field the user types into: an edit field or a combo box, or a
// part of one.
bool IsTextEntryControl(const QWidget* control);
