#pragma once
// Turns a dialog template into the widgets of a dialog: one child per control, placed by
// its dialog-unit rectangle and reachable by its id (GetDlgItem).

#include "res/dialog_template.h"

#include <QList>

class QWidget;

// Creates the controls of `dialogTemplate` as children of `dialog`, in template order (the
// tab order), and gives `dialog` the template's client size. Returns the controls.
QList<QWidget*> BuildDialogControls(const CDialogTemplate& dialogTemplate, QWidget* dialog);
