#pragma once
// What extended dialogs and pages share: tooltips from string resources switched by the
// "Tooltips" setting, the resize hook, icons on buttons and moving the focus.

#include "platform/types.h"
#include "ui/resize_hook.h"
#include "ui/tooltip_ctrl.h"

#include <functional>

class QWidget;

class CDialogServices {
public:
    explicit CDialogServices(QWidget* dialog) : m_dialog(dialog) { }

    // Activates the tooltips by the setting and, when it is on, calls `addTooltips`; with
    // `attachLayout` attaches the resize hook at the current size and calls `setupLayout`.
    void Initialize(bool attachLayout, const std::function<void()>& addTooltips, const std::function<void()>& setupLayout);

    // A string id of 0 removes the control's tooltip; a missing control or string adds none.
    void AddTooltip(UINT id, UINT stringId);
    // A 16x16 icon in place of the button's text; nothing for a missing control or icon.
    void SetButtonIcon(UINT id, UINT iconId);
    void FocusControl(UINT id);

    CResizeHook& ResizeHook() { return m_resizeHook; }
    CToolTipCtrl& ToolTip() { return m_toolTip; }

private:
    QWidget* m_dialog;
    CResizeHook m_resizeHook;
    CToolTipCtrl m_toolTip;
};
