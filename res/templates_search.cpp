// The progress dialog of the folder search.

#include "res/resource_ids.h"
#include "res/template_set.h"

namespace {

// The two labels without text have ids of their own so that code can fill them during the search;
// the fixed captions share IDC_STATIC.
constexpr CControlTemplate kControls[] = {
    { IDC_STATIC, ControlKind::Label, 7, 7, 206, 8, { "Searching Folder:", "Durchsuchter Ordner:" } },
    { IDC_SEARCH_FOLDER, ControlKind::Label, 7, 17, 206, 8, {} },
    { IDC_STATIC, ControlKind::Label, 7, 31, 56, 8, { "Files Found:", "Gefundene Dateien:" } },
    { IDC_FOUND_COUNT, ControlKind::Label, 66, 31, 60, 8, {} },
    { IDCANCEL, ControlKind::PushButton, 163, 43, 50, 14, { "Cancel", "Abbrechen" }, CS_DEFAULT | CS_TABSTOP },
};

} // namespace

// The Cancel button ends at 213, 57, which keeps 7 units to the edges of 220 by 64.
const CDialogTemplate kSearchProgressTemplate {
    IDD_SEARCH_PROGRESS, 220, 64, { "Find Video Files...", "Videodateien suchen..." }, "MS Sans Serif", 8,
    DS_CAPTION | DS_SYSMENU | DS_MODALFRAME | DS_VISIBLE, kControls,
};
