#pragma once
// The options as the user sees them: the View and the Deinterlace page, opening on the page
// that was shown when the sheet was last closed in this run.

#include "ui/options/opt_page_deinterlace.h"
#include "ui/options/opt_page_view.h"
#include "ui/options/opt_sheet.h"

class COptionsDialog : public COptSheet {
    Q_OBJECT

public:
    // Run it with DoModal.
    explicit COptionsDialog(QWidget* parent = nullptr);
    ~COptionsDialog() override;

private:
    COptPageView m_view;
    COptPageDeInterlace m_deinterlace;
};
