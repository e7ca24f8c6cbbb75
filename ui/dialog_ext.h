#pragma once
// The base of the system's dialogs: tooltips, accelerators that leave edit fields their
// keys, icons, the resize layout, and command updates at idle time. Commands go to the
// dialog's own handlers only, never on to its parent.

#include "ui/dialog.h"
#include "ui/dialog_services.h"

struct CAcceleratorTable;
class QKeyEvent;

class CDialogExt : public CDialog {
    Q_OBJECT

public:
    explicit CDialogExt(UINT templateId, QWidget* parent = nullptr);

    void AddTooltip(UINT id, UINT stringId) { m_services.AddTooltip(id, stringId); }
    // The accelerator table used for key presses; 0 or an unknown id switches them off.
    void SetAccelerators(UINT acceleratorId);
    // The window's small icon, and its large one too when the dialog has no parent.
    void SetDialogIcon(UINT iconId);
    void SetButtonIcon(UINT id, UINT iconId) { m_services.SetButtonIcon(id, iconId); }
    void FocusControl(UINT id) { m_services.FocusControl(id); }

    CResizeHook& ResizeHook() { return m_services.ResizeHook(); }
    CToolTipCtrl& ToolTip() { return m_services.ToolTip(); }

    bool OnCmdMsg(UINT id, int code, void* extra, bool probe = false) override;
    bool PreTranslateMessage(QObject* receiver, QEvent* event) override;
    void OnInitMenuPopup(QMenu* popup, int index, bool sysMenu) override;

protected:
    virtual void SetupLayout();
    virtual void AddTooltips();
    // Updates every control through this dialog's update handlers.
    virtual void OnIdleUpdate();
    // The help command; there is no help program, subclasses show their own help.
    virtual void OnHelp();

    bool OnInitDialog() override;
    void OnControlReplaced(QWidget* old, QWidget* control) override;
    void OnKickIdle(int idleCount) override;
    // Sends the command of an accelerator key; true when the key was one.
    bool TranslateAccelerators(QEvent* event);

private:
    CDialogServices m_services;
    const CAcceleratorTable* m_accelerators = nullptr;
};
