/*
 * Moves a page's data between controls and members as the sheet activates, leaves, applies or
 * cancels it.
 */
#include "ui/property_page.h"

#include "res/dialog_template.h"
#include "ui/property_sheet.h"

#include <QKeyEvent>

CPropertyPageEx::CPropertyPageEx(UINT templateId) : CDialog(templateId) { }

bool CPropertyPageEx::OnSetActive()
{
    if (m_firstSetActive)
        m_firstSetActive = false;
    else
        UpdateData(false);
    return true;
}

bool CPropertyPageEx::OnKillActive()
{
    return UpdateData(true);
}

bool CPropertyPageEx::OnApply()
{
    OnOK();
    return true;
}

void CPropertyPageEx::OnReset()
{
    OnCancel();
}

void CPropertyPageEx::SetModified(bool changed)
{
    m_modified = changed;
    if (m_sheet)
        m_sheet->UpdateApplyButton();
}

QString CPropertyPageEx::GetCaption() const
{
    const CDialogTemplate* pageTemplate = GetTemplate();
    return pageTemplate ? pageTemplate->caption.Get() : QString();
}

void CPropertyPageEx::keyPressEvent(QKeyEvent* event)
{
    // Bypassing the dialog's own key handling leaves the key ignored, so Qt passes it up to the
    // sheet.
    QWidget::keyPressEvent(event);
}

void CPropertyPageEx::reject()
{
    // Cancelling from a page resets the sheet's other created pages too.
    if (m_sheet)
        m_sheet->reject();
}
