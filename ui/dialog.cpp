/*
 * Builds a window from its template and turns the signals of its controls into commands. Create
 * and DoModal both go through Build, which makes the controls, connects them and then runs
 * OnInitDialog, once per window. A signal enters OnCommand with its id and notification code and
 * goes on to OnCmdMsg, which tries the window's own handlers and then the parent's. Accepting and
 * rejecting take the same path, so they reach the OnOK and OnCancel handlers registered in the
 * constructor, and EndDialog finally closes the window.
 */
#include "ui/dialog.h"

#include "res/dialog_template.h"
#include "res/resource_ids.h"
#include "ui/dlg_item.h"
#include "ui/idle_update.h"
#include "ui/mnemonic_click.h"
#include "ui/template_builder.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// A QPointer, so that GetMainWnd returns null once the window is destroyed.
QPointer<CDialog> g_mainWindow;

// Commands from 0xF000 on are the window frame's own.
constexpr UINT kFirstSystemCommand = 0xF000;

Qt::WindowFlags WindowFlagsOf(DWORD style)
{
    if (style & DS_CHILD)
        return Qt::Widget;
    // CustomizeWindowHint switches off the default title bar, so the window gets just the parts
    // its style asks for below.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (style & DS_CAPTION)
        flags |= Qt::WindowTitleHint;
    if (style & DS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (style & DS_MINMAXBOX)
        flags |= Qt::WindowMinMaxButtonsHint;
    // Qt::Dialog includes the Qt::Window bit; clearing it removes both, and Window is put back.
    if (style & DS_APPWINDOW)
        flags = (flags & ~Qt::Dialog) | Qt::Window;
    return flags;
}

} // namespace

void SetMainWnd(CDialog* window)
{
    g_mainWindow = window;
}

CDialog* GetMainWnd()
{
    return g_mainWindow;
}

CDialog::CDialog(UINT templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId)
{
    InstallPreTranslateFilter();
    CIdleDispatcher::Instance();
    m_commands.OnCommand(IDOK, [this]() { OnOK(); });
    m_commands.OnCommand(IDCANCEL, [this]() { OnCancel(); });
}

CDialog::~CDialog() = default;

const CDialogTemplate* CDialog::GetTemplate() const
{
    return FindDialogTemplate(m_templateId);
}

bool CDialog::Create(QWidget* parent)
{
    // Read before Build sets m_created, so that a second Create does not show a hidden window
    // again.
    const bool first = !m_created;
    if (!Build(parent))
        return false;
    if (first && (GetTemplate()->style & DS_VISIBLE))
        show();
    return true;
}

bool CDialog::Build(QWidget* parent)
{
    if (m_created)
        return true;
    const CDialogTemplate* dialogTemplate = GetTemplate();
    if (!dialogTemplate)
        return false;
    // Before setWindowFlags, because setParent resets the window flags.
    if (parent)
        setParent(parent);
    setWindowFlags(WindowFlagsOf(dialogTemplate->style));
    setWindowTitle(dialogTemplate->caption.Get());
    const QList<QWidget*> controls = BuildDialogControls(*dialogTemplate, this);
    // A window without a sizing border keeps its template size.
    if (!(dialogTemplate->style & (DS_CHILD | DS_THICKFRAME)))
        setFixedSize(size());
    // Connected before OnInitDialog runs: text it puts into an edit field already arrives as
    // EN_CHANGE.
    for (QWidget* control : controls)
        ConnectNotifications(control);
    // Set before OnInitDialog, so that a Create called from there returns at once instead of
    // building the controls twice.
    m_created = true;
    OnInitDialog();
    return true;
}

int CDialog::DoModal()
{
    // Shown by exec only: a window that is visible already would not become modal.
    if (!Build(nullptr))
        return -1;
    return exec();
}

void CDialog::EndDialog(int result)
{
    // Calls done directly, since accept and reject are turned into commands here and would lead
    // back to OnOK and OnCancel.
    done(result);
}

QWidget* CDialog::GetDlgItem(UINT id) const
{
    return ::GetDlgItem(this, id);
}

bool CDialog::SubclassDlgItem(UINT id, QWidget* control)
{
    // Looked up before the new control receives the id; afterwards two children share it until the
    // old one is deleted.
    QWidget* old = GetDlgItem(id);
    if (!old || !control || old == control)
        return false;
    control->setParent(this);
    SetDlgCtrlID(control, id);
    control->setGeometry(old->geometry());
    SetControlText(control, GetControlText(old));
    control->setToolTip(old->toolTip());
    control->setAccessibleName(old->accessibleName());
    control->setEnabled(old->isEnabled());
    control->setFocusPolicy(old->focusPolicy());
    auto* oldButton = qobject_cast<QAbstractButton*>(old);
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (oldButton && button) {
        if (button->isCheckable())
            button->setChecked(oldButton->isChecked());
        button->setIcon(oldButton->icon());
        button->setIconSize(oldButton->iconSize());
    }
    auto* oldPush = qobject_cast<QPushButton*>(old);
    auto* push = qobject_cast<QPushButton*>(control);
    if (oldPush && push)
        push->setDefault(oldPush->isDefault());
    // In the old widget's place in the tab order and the stacking order.
    QWidget::setTabOrder(old, control);
    control->stackUnder(old);
    // Reparenting hides a widget, so visibility is set explicitly. isVisibleTo also gives the
    // right answer while the dialog itself is not shown yet, when isVisible would be false.
    control->setVisible(old->isVisibleTo(this));
    const bool hadFocus = old->hasFocus();
    // Runs while the old widget still exists, so that overrides can move over what they keep for
    // it.
    OnControlReplaced(old, control);
    delete old;
    if (hadFocus)
        control->setFocus();
    // Last, so that copying the text above sends no EN_CHANGE; the old widget's connections ended
    // with its deletion.
    ConnectNotifications(control);
    return true;
}

void CDialog::OnControlReplaced(QWidget*, QWidget*) { }

bool CDialog::UpdateData(bool saveAndValidate)
{
    return DoDataExchange(saveAndValidate);
}

bool CDialog::OnCommand(UINT id, int code, QWidget* control)
{
    // Menus and accelerators may offer a command whose state is out of date, so the update handler
    // is asked first, with an object that merely records the answer. Without an update handler the
    // command counts as enabled. A disabled one returns true: it is dealt with, although nothing
    // ran.
    if (!control) {
        CTestCmdUI state(id);
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state);
        if (!state.Enabled())
            return true;
        code = CN_COMMAND;
    }
    return OnCmdMsg(id, code, nullptr);
}

bool CDialog::OnCmdMsg(UINT id, int code, void* extra, bool probe)
{
    if (CCmdTarget::OnCmdMsg(id, code, extra, probe))
        return true;
    // Notifications such as EN_CHANGE stay with this window. Button clicks do go on to the parent,
    // because BN_CLICKED and CN_COMMAND are both 0.
    if ((code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI) || id == 0 || id >= kFirstSystemCommand)
        return false;
    // The cast gives null without a parent or when the parent is no command target, and routing
    // ends there.
    auto* owner = dynamic_cast<CCmdTarget*>(parentWidget());
    return owner && owner->OnCmdMsg(id, code, extra, probe);
}

bool CDialog::PreTranslateMessage(QObject*, QEvent*)
{
    return false;
}

void CDialog::OnInitMenuPopup(QMenu*, int, bool) { }

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool CDialog::DoDataExchange(bool)
{
    return true;
}

void CDialog::OnOK()
{
    // A failed save leaves the dialog open.
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnScroll(QAbstractSlider*) { }

void CDialog::OnKickIdle(int) { }

bool CDialog::event(QEvent* event)
{
    if (event->type() == CKickIdleEvent::EventType()) {
        OnKickIdle(static_cast<CKickIdleEvent*>(event)->IdleCount());
        return true;
    }
    return QDialog::event(event);
}

void CDialog::reject()
{
    // Nothing closes here: the window stays open unless the IDCANCEL handler ends it. Without a
    // Cancel button the control is null, and OnCommand checks the update handler first.
    OnCommand(IDCANCEL, BN_CLICKED, GetDlgItem(IDCANCEL));
}

void CDialog::accept()
{
    OnCommand(IDOK, BN_CLICKED, GetDlgItem(IDOK));
}

void CDialog::keyPressEvent(QKeyEvent* event)
{
    // A child dialog leaves F1 to the base class, so that a window further up can answer it.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && isWindow()) {
        CDialog* target = GetMainWnd() ? GetMainWnd() : this;
        target->OnCommand(ID_HELP, CN_COMMAND, nullptr);
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDialog::ConnectNotifications(QWidget* control)
{
    const UINT id = GetDlgCtrlID(control);
    // Controls without an id of their own cannot be told apart by a handler, so they send no
    // commands.
    if (id == 0 || id == IDC_STATIC)
        return;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        ClickAtOnceOnMnemonic(button);
        connect(button, &QAbstractButton::clicked, this, [this, id, button]() { OnCommand(id, BN_CLICKED, button); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // The signals activated and textEdited report the user's actions only, whereas
        // textChanged, used for the edit fields below, also reports changes made by the program.
        connect(combo, &QComboBox::activated, this, [this, id, combo]() { OnCommand(id, CBN_SELCHANGE, combo); });
        if (combo->lineEdit()) {
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this, id, combo]() { OnCommand(id, CBN_EDITCHANGE, combo); });
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, [this, id, edit]() { OnCommand(id, EN_CHANGE, edit); });
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        connect(text, &QPlainTextEdit::textChanged, this, [this, id, text]() { OnCommand(id, EN_CHANGE, text); });
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        // Queued: the action has moved the value by the time the handler reads it.
        connect(slider, &QAbstractSlider::actionTriggered, this, [this, slider]() { OnScroll(slider); }, Qt::QueuedConnection);
    }
}
