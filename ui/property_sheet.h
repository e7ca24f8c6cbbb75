#pragma once
// A property sheet: a tab control whose tabs select pages, and the buttons OK, Cancel,
// Apply and Help. Pages are windows of their own over the tab control's display area,
// created when first shown; leaving a page stores its data, and a page can refuse.

#include "platform/types.h"
#include "ui/pre_translate.h"

#include <QDialog>
#include <QList>

class CPropertyPageEx;
class CTabControl;
class QKeyEvent;
class QPushButton;

// Header flags of a sheet.
enum PropSheetFlags : DWORD {
    PSH_USEHICON = 0x2,
    PSH_NOAPPLYNOW = 0x80,
    PSH_HASHELP = 0x200,
};

class CPropertySheetEx : public QDialog, public IPreTranslateTarget {
    Q_OBJECT

public:
    // The caption is string `captionId`; `selectPage` is the page shown first.
    CPropertySheetEx(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheetEx() override;

    // The page stays the caller's; add pages before the sheet is created.
    void AddPage(CPropertyPageEx* page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPageEx* GetPage(int index) const;
    int GetActiveIndex() const { return m_activeIndex; }
    CPropertyPageEx* GetActivePage() const { return GetPage(m_activeIndex); }
    bool SetActivePage(int index);

    DWORD GetHeaderFlags() const { return m_headerFlags; }
    void SetHeaderFlags(DWORD flags) { m_headerFlags = flags; }

    // IDOK or IDCANCEL.
    int DoModal();
    // Shows the sheet without a modal loop.
    bool Create(QWidget* parent = nullptr);
    bool IsCreated() const { return m_created; }
    bool IsModeless() const { return m_modeless; }

    CTabControl* GetTabControl() const { return m_tabs; }
    // Enables Apply while any page is modified.
    void UpdateApplyButton();

    void accept() override;
    void reject() override;

    // Ctrl+Tab and Ctrl+PageDown turn to the next page, Ctrl+Shift+Tab and Ctrl+PageUp to
    // the previous one, whichever control of the sheet has the keyboard.
    bool PreTranslateMessage(QObject* receiver, QEvent* event) override;

protected:
    // After the sheet's controls and its first page exist.
    virtual bool OnInitDialog();
    // Puts `page` over the tab control when it has become the active page.
    virtual void PlacePage(CPropertyPageEx* page);
    // F1 asks the main window for help, as on a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    bool Apply();
    void OnTabChanged(int index);
    // Creates the page's window when needed and shows it; false when it refuses.
    bool Activate(int index);
    QPushButton* AddButton(UINT id, const QString& text);

    UINT m_captionId;
    UINT m_startPage;
    DWORD m_headerFlags = 0;
    QList<CPropertyPageEx*> m_pages;
    int m_activeIndex = -1;
    CTabControl* m_tabs = nullptr;
    QPushButton* m_apply = nullptr;
    bool m_created = false;
    bool m_modeless = false;
    bool m_switching = false;
};
