#pragma once
// The base of the system's property pages: tooltips, the resize layout (always attached)
// and command updates at idle time, as on an extended dialog.

#include "ui/dialog_services.h"
#include "ui/property_page.h"

class CPropPageExt : public CPropertyPageEx {
    Q_OBJECT

public:
    explicit CPropPageExt(UINT templateId);

    void AddTooltip(UINT id, UINT stringId) { m_services.AddTooltip(id, stringId); }
    void SetButtonIcon(UINT id, UINT iconId) { m_services.SetButtonIcon(id, iconId); }
    void FocusControl(UINT id) { m_services.FocusControl(id); }
    CResizeHook& ResizeHook() { return m_services.ResizeHook(); }
    CToolTipCtrl& ToolTip() { return m_services.ToolTip(); }

    void OnInitMenuPopup(QMenu* popup, int index, bool sysMenu) override;

protected:
    // Updates every control through this page's update handlers.
    virtual void OnIdleUpdate();
    virtual void SetupLayout();
    virtual void AddTooltips();

    bool OnInitDialog() override;
    void OnControlReplaced(QWidget* old, QWidget* control) override;
    void OnKickIdle(int idleCount) override;

private:
    CDialogServices m_services;
};
