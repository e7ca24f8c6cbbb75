#pragma once
// The idle-time update of a dialog's controls through the update handlers of a target.

class CCmdTarget;
class QWidget;

// Asks `target` to update every child control of `dialog` that has an id. With
// `disableIfNoHandler`, a push button whose command has no handler in `target` is
// disabled (check boxes and radio buttons that toggle themselves hold data, not commands,
// and stay as they are).
void UpdateDialogControls(QWidget* dialog, CCmdTarget* target, bool disableIfNoHandler);
