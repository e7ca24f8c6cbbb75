/*
 * Keeps the controls of a sheet's pages up to date by sending each created page an idle kick with
 * count 0. Two triggers lead there: a kick event that reaches the sheet itself, and a timer that
 * runs only while a modeless sheet is shown. The frame's icon is built in two steps, the small
 * picture in the constructor and the large one when the dialog is initialised.
 */
#include "ui/prop_sheet_ext.h"

#include "res/icons.h"
#include "ui/idle_update.h"
#include "ui/property_page.h"

#include <QCoreApplication>

namespace {

constexpr int kModelessUpdateMs = 400;

} // namespace

CPropSheetExt::CPropSheetExt(UINT captionId, UINT iconId, QWidget* parent, UINT selectPage)
    : CNSFlexPropSheet(captionId, parent, selectPage), m_iconId(iconId)
{
    CIdleDispatcher::Instance();
    if (iconId) {
        m_icon.addPixmap(LoadIconPixmap(iconId, QSize(16, 16)));
        SetHeaderFlags(GetHeaderFlags() | PSH_USEHICON);
    }
    m_updateTimer.setInterval(kModelessUpdateMs);
    connect(&m_updateTimer, &QTimer::timeout, this, &CPropSheetExt::UpdatePages);
}

void CPropSheetExt::UpdatePages()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPageEx* page = GetPage(i);
        // A page gets its window on first activation; before that it has no controls to update.
        if (!page->IsCreated())
            continue;
        CKickIdleEvent kick(0);
        QCoreApplication::sendEvent(page, &kick);
    }
}

bool CPropSheetExt::OnInitDialog()
{
    CNSFlexPropSheet::OnInitDialog();
    // Create can still set a parent after construction, so the parent is tested only here.
    if (!m_icon.isNull()) {
        // The large icon only where the sheet is a window of its own.
        if (!parentWidget())
            m_icon.addPixmap(LoadIconPixmap(m_iconId, QSize(32, 32)));
        setWindowIcon(m_icon);
    }
    return true;
}

bool CPropSheetExt::event(QEvent* event)
{
    if (event->type() == CKickIdleEvent::EventType()) {
        UpdatePages();
        return true;
    }
    return CNSFlexPropSheet::event(event);
}

void CPropSheetExt::showEvent(QShowEvent* event)
{
    CNSFlexPropSheet::showEvent(event);
    if (IsModeless())
        m_updateTimer.start();
}

void CPropSheetExt::hideEvent(QHideEvent* event)
{
    m_updateTimer.stop();
    CNSFlexPropSheet::hideEvent(event);
}
