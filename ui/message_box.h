#pragma once
// The player's message box: the buttons and icon of a box type (MB_OKCANCEL | MB_ICONSTOP,
// ...), the application's name as its title, and the button pressed as IDOK, IDCANCEL, ...

#include "platform/types.h"
#include "platform/win32_dialogs.h"

#include <QString>

class QWidget;

int ShowMessageBox(const QString& text, UINT type, QWidget* owner);
