/*
 * Lays out a resizable property sheet: the buttons and the tab control are registered with the
 * resize hook, while the current page is placed by hand inside the tab control. The factors given
 * to the hook decide which edges move.
 */
#include "ui/flex_prop_sheet.h"

#include "res/resource_ids.h"
#include "ui/property_page.h"
#include "ui/tab_control.h"

CNSFlexPropSheet::CNSFlexPropSheet(UINT captionId, QWidget* parent, UINT selectPage)
    : CPropertySheetEx(captionId, parent, selectPage)
{
}

void CNSFlexPropSheet::SetResizable(bool on)
{
    m_resizable = on;
    if (IsCreated())
        ApplyFrame();
}

void CNSFlexPropSheet::ApplyFrame()
{
    // Fixing the size sets both the minimum and the maximum, so both have to be set again to make
    // the sheet resizable.
    if (m_resizable) {
        setMinimumSize(m_resizeHook.IsAttached() ? m_resizeHook.MinimumSize() : QSize(0, 0));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(size());
    }
}

bool CNSFlexPropSheet::OnInitDialog()
{
    CPropertySheetEx::OnInitDialog();
    ApplyFrame();
    m_resizeHook.Attach(this, 0, 0);
    m_resizeHook.AddControl(IDOK, 1, 1, 1, 1);
    m_resizeHook.AddControl(IDCANCEL, 1, 1, 1, 1);
    // Apply and Help are registered only when the header flags say the sheet has them.
    if (!(GetHeaderFlags() & PSH_NOAPPLYNOW))
        m_resizeHook.AddControl(ID_APPLY_NOW, 1, 1, 1, 1);
    if (GetHeaderFlags() & PSH_HASHELP)
        m_resizeHook.AddControl(IDHELP, 1, 1, 1, 1);
    m_resizeHook.AddControl(ID_SHEET_TAB, 0, 1, 0, 1);
    return true;
}

void CNSFlexPropSheet::PlacePage(CPropertyPageEx* page)
{
    const CTabControl* tabs = GetTabControl();
    if (!page || !tabs)
        return;
    QRect area = tabs->geometry();
    // The page starts below the tab row. With the tab control at y 10 and the current tab's bottom
    // at 20, the area starts at 31 and the page at 33. setTop leaves the bottom edge in place, so
    // the area shrinks by the same amount.
    area.setTop(area.top() + tabs->GetItemRect(tabs->GetCurSel()).bottom() + 1);
    page->setGeometry(area.left() + 4, area.top() + 2, area.width() - 8, area.height() - 5);
}

void CNSFlexPropSheet::resizeEvent(QResizeEvent* event)
{
    CPropertySheetEx::resizeEvent(event);
    // The page is not registered with the hook, so each resize places it again.
    PlacePage(GetActivePage());
}
