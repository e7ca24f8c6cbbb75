/*
 * Passes the dialog's direct children that have a usable id to the target, one CCmdUI each; deeper
 * descendants are not visited.
 */
#include "ui/update_controls.h"

#include "res/resource_ids.h"
#include "ui/check_buttons.h"
#include "ui/cmd_target.h"
#include "ui/dlg_item.h"

#include <QAbstractButton>
#include <QWidget>

void UpdateDialogControls(QWidget* dialog, CCmdTarget* target, bool disableIfNoHandler)
{
    if (!dialog || !target)
        return;
    for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const UINT id = GetDlgCtrlID(control);
        if (id == 0 || id == IDC_STATIC)
            continue;
        // An edit field yields false here even when disableIfNoHandler is set.
        const bool disable = disableIfNoHandler && qobject_cast<QAbstractButton*>(control) && !IsAutoCheckButton(control);
        CCmdUI state(id, control);
        state.DoUpdate(target, disable);
    }
}
