/*
 * Gives the options sheet its caption and forbids resizing it.
 */
#include "ui/options/opt_sheet.h"

namespace {

constexpr UINT IDS_OPTIONS = 120; // "Options"

} // namespace

COptSheet::COptSheet(QWidget* parent) : CPropSheetExt(IDS_OPTIONS, 0, parent, 0)
{
    SetResizable(false);
}
