#pragma once
// The base of the system's property sheets: an icon on the frame and command updates of
// its pages, after each event burst of a modal sheet, every 400 ms of a modeless one.

#include "ui/flex_prop_sheet.h"

#include <QIcon>
#include <QTimer>

class CPropSheetExt : public CNSFlexPropSheet {
    Q_OBJECT

public:
    // `iconId` 0: no icon of its own.
    CPropSheetExt(UINT captionId, UINT iconId = 0, QWidget* parent = nullptr, UINT selectPage = 0);

    // Sends an idle kick to every page that has a window.
    virtual void UpdatePages();

protected:
    bool OnInitDialog() override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    UINT m_iconId;
    QIcon m_icon;
    QTimer m_updateTimer;
};
