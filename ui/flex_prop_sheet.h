#pragma once
// A property sheet that the user can resize: OK, Cancel, Apply and Help keep to the lower
// right corner, the tab control grows, and the current page follows the tab control.
// Pages are placed by the same rule whether or not the sheet is resizable.

#include "ui/property_sheet.h"
#include "ui/resize_hook.h"

class CNSFlexPropSheet : public CPropertySheetEx {
    Q_OBJECT

public:
    CNSFlexPropSheet(UINT captionId, QWidget* parent = nullptr, UINT selectPage = 0);

    // Switches between a sizing border and a fixed frame, at any time.
    void SetResizable(bool on);
    bool IsResizable() const { return m_resizable; }
    CResizeHook& ResizeHook() { return m_resizeHook; }

protected:
    bool OnInitDialog() override;
    void PlacePage(CPropertyPageEx* page) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ApplyFrame();

    CResizeHook m_resizeHook;
    bool m_resizable = true;
};
