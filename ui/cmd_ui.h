#pragma once
// One update request for one command: the update handler of the command enables, checks or
// names the control or menu item it stands for.

#include "platform/types.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>

class CCmdTarget;

// Notification codes of command messages; other codes are the controls' own notifications.
enum CommandCode : int {
    CN_UPDATE_COMMAND_UI = -1,
    CN_COMMAND = 0,
    BN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    CBN_EDITCHANGE = 5,
    EN_CHANGE = 0x300,
};

class CCmdUI {
public:
    // An update of control `control`, or of menu item `action`, for command `id`.
    CCmdUI(UINT id, QWidget* control);
    CCmdUI(UINT id, QAction* action);
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true);
    // 0 unchecked, 1 checked, 2 indeterminate (check boxes only).
    virtual void SetCheck(int check = 1);
    void SetRadio(bool on = true) { SetCheck(on ? 1 : 0); }
    virtual void SetText(const QString& text);

    UINT Id() const { return m_id; }
    QWidget* Control() const { return m_control; }
    QAction* Action() const { return m_action; }
    bool EnableChanged() const { return m_enableChanged; }

    // Asks `target` to update; with `disableIfNoHandler`, a command that has no command
    // handler there is disabled unless its update handler decided. True when an update
    // handler ran.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);

protected:
    // Only records what the handler wants.
    CCmdUI(UINT id) : m_id(id) { }

    UINT m_id;
    QPointer<QWidget> m_control;
    QPointer<QAction> m_action;
    bool m_enableChanged = false;
};

// Asks only whether a command would be enabled, changing nothing.
class CTestCmdUI : public CCmdUI {
public:
    explicit CTestCmdUI(UINT id) : CCmdUI(id) { }

    void Enable(bool on = true) override
    {
        m_enabled = on;
        m_enableChanged = true;
    }
    void SetCheck(int) override { }
    void SetText(const QString&) override { }

    bool Enabled() const { return m_enabled; }

private:
    bool m_enabled = true;
};
