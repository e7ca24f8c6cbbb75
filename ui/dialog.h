#pragma once
// A dialog made from a dialog template: its controls are built from the template when the
// window is created, their notifications arrive as commands (OnCommand, then OnCmdMsg),
// and OnInitDialog prepares them. The base of the system's dialogs and property pages.

#include "platform/types.h"
#include "ui/cmd_target.h"
#include "ui/popup_menu.h"
#include "ui/pre_translate.h"

#include <QDialog>

struct CControlTemplate;
struct CDialogTemplate;
class QAbstractSlider;
class QKeyEvent;

class CDialog;

// The application's main window: where help requests (F1) go. Null until set.
void SetMainWnd(CDialog* window);
CDialog* GetMainWnd();

class CDialog : public QDialog, public CCmdTarget, public IPreTranslateTarget, public IMenuOwner {
    Q_OBJECT

public:
    explicit CDialog(UINT templateId, QWidget* parent = nullptr);
    ~CDialog() override;

    // Builds the window from its template and initialises it, once; a child template
    // makes a child widget of `parent` (given here or at construction). Shown when the
    // template says visible. False when the template does not exist.
    bool Create(QWidget* parent = nullptr);
    // Runs the dialog modally; the result of EndDialog (IDOK, IDCANCEL, ...), or -1 when
    // the template does not exist.
    int DoModal();
    void EndDialog(int result);
    bool IsCreated() const { return m_created; }

    UINT GetTemplateId() const { return m_templateId; }
    const CDialogTemplate* GetTemplate() const;
    QWidget* GetDlgItem(UINT id) const;
    // Puts `control` (a widget of a more special class) in the place of control `id`: same
    // id, place, text, state, tooltip and tab position; the old widget is deleted. False
    // when there is no such control.
    bool SubclassDlgItem(UINT id, QWidget* control);

    // Exchanges data between the controls and their owner: false when saving failed.
    bool UpdateData(bool saveAndValidate = true);

    // A command from a control (with its notification code), or from a menu or an
    // accelerator (null control): a command whose update handler disables it does not run.
    bool OnCommand(UINT id, int code, QWidget* control) override;
    // The own handlers first; unhandled commands go on to the parent window.
    bool OnCmdMsg(UINT id, int code, void* extra, bool probe = false) override;
    bool PreTranslateMessage(QObject* receiver, QEvent* event) override;
    void OnInitMenuPopup(QMenu* popup, int index, bool sysMenu) override;

protected:
    // After the controls exist: fills them (UpdateData(false)). True lets the window give
    // the focus to its first control; false when the focus was placed.
    virtual bool OnInitDialog();
    virtual bool DoDataExchange(bool saveAndValidate);
    virtual void OnOK();
    virtual void OnCancel();
    // After SubclassDlgItem replaced `old` (about to be deleted) by `control`.
    virtual void OnControlReplaced(QWidget* old, QWidget* control);
    // A trackbar moved by the user.
    virtual void OnScroll(QAbstractSlider* slider);
    // The event loop went idle while this window was the modal one on top.
    virtual void OnKickIdle(int idleCount);

    bool event(QEvent* event) override;
    // Esc and the close box, and the dialog's own accept, are IDCANCEL and IDOK commands.
    void reject() override;
    void accept() override;

    // F1 on a window asks the main window for help (ID_HELP).
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Builds the controls and runs OnInitDialog, once; false without a template.
    bool Build(QWidget* parent);
    void ConnectNotifications(QWidget* control);

    UINT m_templateId;
    bool m_created = false;
};
