/*
 * Extends the template dialog with accelerators, tooltips, a resize layout and command updates at
 * idle time. OnInitDialog lets the base class fill the controls and then passes AddTooltips and
 * SetupLayout to m_services as callbacks. Key presses come in through PreTranslateMessage and
 * leave as commands through OnCommand.
 */
#include "ui/dialog_ext.h"

#include "res/accelerators.h"
#include "res/dialog_template.h"
#include "res/icons.h"
#include "res/resource_ids.h"
#include "ui/accelerator.h"
#include "ui/dlg_item.h"
#include "ui/update_controls.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>

CDialogExt::CDialogExt(UINT templateId, QWidget* parent) : CDialog(templateId, parent), m_services(this)
{
    m_commands.OnCommand(ID_HELP, [this]() { OnHelp(); });
}

void CDialogExt::SetAccelerators(UINT acceleratorId)
{
    m_accelerators = acceleratorId ? FindAcceleratorTable(acceleratorId) : nullptr;
}

void CDialogExt::SetDialogIcon(UINT iconId)
{
    QIcon icon;
    icon.addPixmap(LoadIconPixmap(iconId, QSize(16, 16)));
    if (!parentWidget()) {
        icon.addPixmap(LoadIconPixmap(iconId, QSize(32, 32)));
        icon.addPixmap(LoadIconPixmap(iconId, QSize(48, 48)));
    }
    // When no image could be loaded, the window keeps the icon it has.
    if (!icon.availableSizes().isEmpty())
        setWindowIcon(icon);
}

bool CDialogExt::OnCmdMsg(UINT id, int code, void* extra, bool probe)
{
    // Calls CCmdTarget directly, skipping CDialog::OnCmdMsg, which would pass unhandled commands
    // to the parent.
    return CCmdTarget::OnCmdMsg(id, code, extra, probe);
}

bool CDialogExt::PreTranslateMessage(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && m_accelerators) {
        // Keys typed into a field of this dialog are the field's, even accelerator keys.
        const QWidget* focus = QApplication::focusWidget();
        const bool inField = focus && isAncestorOf(focus) && IsTextEntryControl(focus);
        if (!inField && TranslateAccelerators(event))
            return true;
    }
    return CDialog::PreTranslateMessage(receiver, event);
}

bool CDialogExt::TranslateAccelerators(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const UINT command = TranslateAccelerator(m_accelerators, static_cast<QKeyEvent*>(event));
    if (command == 0)
        return false;
    // The null control makes OnCommand ask the update handler first. The key counts as used even
    // if the command is disabled, so it does not reach the focused widget as well.
    OnCommand(command, CN_COMMAND, nullptr);
    return true;
}

void CDialogExt::OnInitMenuPopup(QMenu* popup, int, bool sysMenu)
{
    if (!sysMenu)
        UpdateMenuItems(popup, this);
}

void CDialogExt::SetupLayout() { }

void CDialogExt::AddTooltips() { }

void CDialogExt::OnIdleUpdate()
{
    UpdateDialogControls(this, this, false);
}

void CDialogExt::OnHelp() { }

bool CDialogExt::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CDialogTemplate* dialogTemplate = GetTemplate();
    // A child dialog or one with a sizing border: its creation size is its minimum.
    const bool resizable = dialogTemplate && (dialogTemplate->style & (DS_CHILD | DS_THICKFRAME));
    // Dialogs of other styles received a fixed size in CDialog::Build and need no layout.
    m_services.Initialize(resizable, [this]() { AddTooltips(); }, [this]() { SetupLayout(); });
    return true;
}

void CDialogExt::OnControlReplaced(QWidget* old, QWidget* control)
{
    // The old widget is still alive here; SubclassDlgItem deletes it right after this call.
    m_services.ToolTip().ReplaceTool(old, control);
}

void CDialogExt::OnKickIdle(int idleCount)
{
    // Higher counts do nothing, which spares the controls repeated updates.
    if (idleCount == 0)
        OnIdleUpdate();
}
