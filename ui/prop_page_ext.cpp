/*
 * Passes a property page's dialog events on to its service object, and refreshes controls and menu
 * items through the page's own update handlers.
 */
#include "ui/prop_page_ext.h"

#include "ui/update_controls.h"

CPropPageExt::CPropPageExt(UINT templateId) : CPropertyPageEx(templateId), m_services(this) { }

void CPropPageExt::OnInitMenuPopup(QMenu* popup, int, bool sysMenu)
{
    if (!sysMenu)
        UpdateMenuItems(popup, this);
}

void CPropPageExt::OnIdleUpdate()
{
    UpdateDialogControls(this, this, false);
}

void CPropPageExt::SetupLayout() { }

void CPropPageExt::AddTooltips() { }

bool CPropPageExt::OnInitDialog()
{
    CPropertyPageEx::OnInitDialog();
    // The lambdas call virtual methods, so a derived page's AddTooltips and SetupLayout are the
    // ones that run.
    m_services.Initialize(true, [this]() { AddTooltips(); }, [this]() { SetupLayout(); });
    return true;
}

void CPropPageExt::OnControlReplaced(QWidget* old, QWidget* control)
{
    m_services.ToolTip().ReplaceTool(old, control);
}

void CPropPageExt::OnKickIdle(int idleCount)
{
    if (idleCount == 0)
        OnIdleUpdate();
}
