#pragma once
// Keyboard events pass the windows above their receiver before the receiver sees them, so
// that a dialog can turn keys into commands (accelerators) whichever control has the focus.

class QEvent;
class QObject;

class IPreTranslateTarget {
public:
    // Sees key presses and releases meant for `receiver`, a descendant (or owned window) of
    // this one; true consumes the event.
    virtual bool PreTranslateMessage(QObject* receiver, QEvent* event) = 0;

protected:
    virtual ~IPreTranslateTarget() = default;
};

// Installs the application-wide filter once; from the receiver upwards, every window that
// is an IPreTranslateTarget is asked in turn until one consumes the event.
void InstallPreTranslateFilter();
