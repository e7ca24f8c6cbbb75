#include "ui/options/options_dialog.h"

namespace {

// The page shown when the sheet was last closed; not kept across runs.
int g_lastPage = 0;

} // namespace

COptionsDialog::COptionsDialog(QWidget* parent) : COptSheet(parent)
{
    AddPage(&m_view);
    AddPage(&m_deinterlace);
    SetActivePage(g_lastPage);
}

COptionsDialog::~COptionsDialog()
{
    if (GetActiveIndex() >= 0)
        g_lastPage = GetActiveIndex();
}
