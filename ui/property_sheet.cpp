/*
 * Runs a tabbed dialog over pages that it borrows from their owners. Build makes the tabs and
 * buttons once, sizes them for the largest page and activates the start page. Tab clicks, keys and
 * callers all turn pages through SetActivePage, which lets the current page refuse before Activate
 * creates and shows the new one. m_activeIndex changes only when the new page has accepted, so
 * after a refusal the tab selection can be put back from it. OK and Apply share one path that
 * stores the active page and then applies every created page.
 */
#include "ui/property_sheet.h"

#include "res/dialog_template.h"
#include "res/res_text.h"
#include "res/resource_ids.h"
#include "res/strings.h"
#include "ui/dialog.h"
#include "ui/dialog_units.h"
#include "ui/dlg_item.h"
#include "ui/mnemonic_click.h"
#include "ui/property_page.h"
#include "ui/tab_control.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Dialog units of the sheet's frame: margins, buttons and the gap between buttons.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;

// The pages a key turns: 1 forwards, -1 backwards, 0 for any other key.
int PageStep(const QKeyEvent& key)
{
    // Other modifier bits, such as the keypad's, are masked out so that the comparisons can be
    // exact: Ctrl+Alt+Tab matches neither combination and gives 0.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool control = modifiers == Qt::ControlModifier;
    const bool controlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    switch (key.key()) {
    case Qt::Key_Tab:
        return control ? 1 : controlShift ? -1 : 0;
    // Qt usually reports Tab with Shift held as Backtab, so both spellings of Ctrl+Shift+Tab are
    // handled.
    case Qt::Key_Backtab:
        return controlShift ? -1 : 0;
    case Qt::Key_PageDown:
        return control ? 1 : 0;
    case Qt::Key_PageUp:
        return control ? -1 : 0;
    default:
        return 0;
    }
}

} // namespace

CPropertySheetEx::CPropertySheetEx(UINT captionId, QWidget* parent, UINT selectPage)
    : QDialog(parent), m_captionId(captionId), m_startPage(selectPage)
{
    InstallPreTranslateFilter();
}

CPropertySheetEx::~CPropertySheetEx()
{
    // The pages are their owners' objects, not children to delete.
    for (CPropertyPageEx* page : m_pages) {
        // A page may outlive the sheet, and SetModified would otherwise call through a dangling
        // pointer. Unparenting it keeps Qt from deleting it along with the sheet's children.
        page->m_sheet = nullptr;
        if (page->parentWidget() == this) {
            page->hide();
            page->setParent(nullptr);
        }
    }
}

void CPropertySheetEx::AddPage(CPropertyPageEx* page)
{
    if (!page || m_pages.contains(page))
        return;
    page->m_sheet = this;
    m_pages.append(page);
    // Pages that are members of a subclass go before this base part of the sheet.
    connect(page, &QObject::destroyed, this, [this, page]() {
        // Tested before the removal, because GetActivePage looks the page up in m_pages.
        if (GetActivePage() == page)
            m_activeIndex = -1;
        m_pages.removeAll(page);
    });
    if (m_tabs)
        m_tabs->InsertItem(m_tabs->GetItemCount(), page->GetCaption());
}

CPropertyPageEx* CPropertySheetEx::GetPage(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages[index] : nullptr;
}

bool CPropertySheetEx::SetActivePage(int index)
{
    // Before Build there are no tabs to switch, so the index is only remembered. A negative one
    // becomes 0 here; one past the last page falls back to 0 in Build.
    if (!m_created) {
        m_startPage = UINT(qMax(0, index));
        return true;
    }
    if (index == m_activeIndex)
        return true;
    if (!GetPage(index))
        return false;
    // The current page stores its data before the new one is asked. If the new page then refuses,
    // the current one stays active with its data already stored.
    if (CPropertyPageEx* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    return Activate(index);
}

int CPropertySheetEx::DoModal()
{
    Build();
    return exec();
}

bool CPropertySheetEx::Create(QWidget* parent)
{
    // Passing the flags keeps the sheet a window; setParent without them would turn it into an
    // embedded child.
    if (parent)
        setParent(parent, windowFlags());
    // Set before show, because a derived showEvent reads IsModeless to decide whether to start its
    // timer.
    m_modeless = true;
    Build();
    show();
    return true;
}

void CPropertySheetEx::Build()
{
    if (m_created)
        return;
    m_created = true;
    setWindowTitle(LoadString(m_captionId));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    const CDialogUnits units(QApplication::font());
    // The display area holds the largest page.
    QSize pageSize;
    // Sizes come from the templates, so no page has to be created for this. Width and height grow
    // separately: pages of 200 by 100 and 150 by 120 pixels give 200 by 120.
    for (CPropertyPageEx* page : m_pages) {
        if (const CDialogTemplate* pageTemplate = page->GetTemplate())
            pageSize = pageSize.expandedTo(units.MapDialogSize(pageTemplate->cx, pageTemplate->cy));
    }
    m_tabs = new CTabControl(this);
    SetDlgCtrlID(m_tabs, ID_SHEET_TAB);
    for (CPropertyPageEx* page : m_pages)
        m_tabs->InsertItem(m_tabs->GetItemCount(), page->GetCaption());
    const int margin = units.ToPixelsX(kMargin);
    const int tabsHeight = m_tabs->GetItemCount() > 0 ? m_tabs->GetItemRect(0).bottom() + 1 : 0;
    // The extra 8 and 5 pixels match the insets in PlacePage: 4 + 4 across and 2 + 3 down. Change
    // them together.
    m_tabs->setGeometry(margin, margin, pageSize.width() + 8, pageSize.height() + tabsHeight + 5);
    // Connected after the tabs are inserted, so that no selection change during the insertion
    // turns a page.
    connect(m_tabs, &CTabControl::SelectionChanged, this, &CPropertySheetEx::OnTabChanged);

    QList<QPushButton*> buttons;
    QPushButton* ok = AddButton(IDOK, CResText { "OK" }.Get());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CPropertySheetEx::accept);
    buttons.append(ok);
    QPushButton* cancel = AddButton(IDCANCEL, CResText { "Cancel", "Abbrechen" }.Get());
    connect(cancel, &QPushButton::clicked, this, &CPropertySheetEx::reject);
    buttons.append(cancel);
    // Without this button m_apply stays null, which UpdateApplyButton checks for.
    if (!(m_headerFlags & PSH_NOAPPLYNOW)) {
        m_apply = AddButton(ID_APPLY_NOW, CResText { "&Apply", "Ü&bernehmen" }.Get());
        m_apply->setEnabled(false);
        connect(m_apply, &QPushButton::clicked, this, &CPropertySheetEx::Apply);
        buttons.append(m_apply);
    }
    if (m_headerFlags & PSH_HASHELP) {
        QPushButton* help = AddButton(IDHELP, CResText { "Help", "Hilfe" }.Get());
        connect(help, &QPushButton::clicked, this, [this]() {
            if (CPropertyPageEx* page = GetActivePage())
                page->OnCommand(ID_HELP, CN_COMMAND, nullptr);
        });
        buttons.append(help);
    }
    const QSize button = units.MapDialogSize(kButtonWidth, kButtonHeight);
    const int gap = units.ToPixelsX(kButtonGap);
    const int top = m_tabs->geometry().bottom() + 1 + margin;
    // Right-aligns the row with the tab control; the last gap is added back because no button
    // follows it. With three buttons of 80, a gap of 6 and a right edge at 400, left is 400 - 3 *
    // 86 + 6 = 148, and the last button spans 320 to 400.
    int left = m_tabs->geometry().right() + 1 - int(buttons.size()) * (button.width() + gap) + gap;
    for (QPushButton* each : buttons) {
        each->setGeometry(QRect(QPoint(left, top), button));
        left += button.width() + gap;
    }
    resize(m_tabs->geometry().right() + 1 + margin, top + button.height() + margin);

    const int start = GetPage(int(m_startPage)) ? int(m_startPage) : 0;
    if (GetPage(start))
        Activate(start);
    OnInitDialog();
}

QPushButton* CPropertySheetEx::AddButton(UINT id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    SetDlgCtrlID(button, id);
    ClickAtOnceOnMnemonic(button);
    return button;
}

bool CPropertySheetEx::OnInitDialog()
{
    return true;
}

void CPropertySheetEx::PlacePage(CPropertyPageEx* page)
{
    // The page is a child of the sheet, not of the tab control, so the display area is moved into
    // the sheet's coordinates.
    const QRect display = m_tabs->DisplayRect().translated(m_tabs->pos());
    page->setGeometry(display.adjusted(4, 2, -4, -3));
}

bool CPropertySheetEx::Activate(int index)
{
    CPropertyPageEx* page = GetPage(index);
    if (!page->IsCreated() && !page->Create(this))
        return false;
    // Asked while the previous page is still visible, so a refusal only has to restore the tab.
    // m_switching keeps OnTabChanged from treating that as a user's choice.
    if (!page->OnSetActive()) {
        m_switching = true;
        m_tabs->SetCurSel(m_activeIndex);
        m_switching = false;
        return false;
    }
    if (CPropertyPageEx* previous = GetActivePage(); previous && previous != page)
        previous->hide();
    m_activeIndex = index;
    m_switching = true;
    m_tabs->SetCurSel(index);
    m_switching = false;
    page->show();
    page->raise();
    PlacePage(page);
    return true;
}

void CPropertySheetEx::OnTabChanged(int index)
{
    if (m_switching || index == m_activeIndex)
        return;
    if (!SetActivePage(index)) {
        // The tab control has already moved to the chosen tab, so its selection goes back to the
        // page still shown.
        m_switching = true;
        m_tabs->SetCurSel(m_activeIndex);
        m_switching = false;
    }
}

bool CPropertySheetEx::Apply()
{
    // Only the active page can hold unsaved input, since the others stored theirs when they were
    // left.
    if (CPropertyPageEx* current = GetActivePage(); current && !current->OnKillActive())
        return false;
    // The first refusal stops the loop: earlier pages have applied by then, but all modified marks
    // remain.
    for (CPropertyPageEx* page : m_pages) {
        if (page->IsCreated() && !page->OnApply())
            return false;
    }
    for (CPropertyPageEx* page : m_pages)
        page->m_modified = false;
    UpdateApplyButton();
    return true;
}

void CPropertySheetEx::UpdateApplyButton()
{
    if (!m_apply)
        return;
    bool modified = false;
    for (const CPropertyPageEx* page : m_pages)
        modified = modified || page->IsModified();
    m_apply->setEnabled(modified);
}

void CPropertySheetEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && GetMainWnd()) {
        GetMainWnd()->OnCommand(ID_HELP, CN_COMMAND, nullptr);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool CPropertySheetEx::PreTranslateMessage(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_activeIndex < 0)
        return false;
    const int step = PageStep(*static_cast<QKeyEvent*>(event));
    if (step == 0)
        return false;
    // Adding count keeps the left side of % from going negative. With three pages, back from page
    // 0 gives (0 - 1 + 3) % 3 = 2, and forwards from page 2 gives (2 + 1 + 3) % 3 = 0.
    const int count = int(m_pages.size());
    // The keyboard stays with the tabs, where the arrow keys go on turning pages.
    if (SetActivePage((m_activeIndex + step + count) % count))
        m_tabs->setFocus(Qt::TabFocusReason);
    // Consumed even when a page refuses, so the key does not also act on the focused control.
    return true;
}

void CPropertySheetEx::accept()
{
    if (Apply())
        done(IDOK);
}

void CPropertySheetEx::reject()
{
    // Pages never shown have no window and are left out of the reset.
    for (CPropertyPageEx* page : m_pages) {
        if (page->IsCreated())
            page->OnReset();
    }
    done(IDCANCEL);
}
