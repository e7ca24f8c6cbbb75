#pragma once
// One page of a property sheet, made from a child dialog template whose caption is the
// tab's text. The sheet creates its window when the page is first shown.

#include "ui/dialog.h"

class CPropertySheetEx;
class QKeyEvent;

class CPropertyPageEx : public CDialog {
    Q_OBJECT

public:
    explicit CPropertyPageEx(UINT templateId);

    // The page becomes the active one: from the second time on its controls are filled
    // again. False refuses the activation.
    virtual bool OnSetActive();
    // The page is left (another tab, OK, Apply): its data leave the controls. False keeps
    // the page.
    virtual bool OnKillActive();
    // OK or Apply: OnOK. False keeps the sheet open.
    virtual bool OnApply();
    // Cancel: OnCancel.
    virtual void OnReset();

    // Marks the page changed; the sheet's Apply button is enabled while any page is.
    void SetModified(bool changed = true);
    bool IsModified() const { return m_modified; }
    QString GetCaption() const;
    CPropertySheetEx* GetSheet() const { return m_sheet; }

protected:
    // A page neither ends the dialog on OK nor on Cancel: the sheet does.
    void OnOK() override { }
    void OnCancel() override { }
    // Esc and Enter belong to the sheet.
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    friend class CPropertySheetEx;

    CPropertySheetEx* m_sheet = nullptr;
    bool m_firstSetActive = true;
    bool m_modified = false;
};
