// The two pages of the options sheet.

#include "res/resource_ids.h"
#include "res/template_set.h"

namespace {

constexpr const char* kFont = "MS Sans Serif";

// The radio buttons stand 12 units apart inside a group box that spans y 7 to 59. CS_GROUP on the
// first one opens the group for all three, and CS_GROUP on the Reset button ends it by starting
// the next. A radio button inserted between them joins the group.
constexpr CControlTemplate kViewControls[] = {
    { IDC_STATIC, ControlKind::GroupBox, 7, 7, 216, 52, { "Video Scaling", "Videogröße" } },
    { IDC_SCALE_ORIGINAL, ControlKind::RadioButton, 14, 19, 200, 10, { "&Original Size", "&Originalgröße" },
      CS_GROUP | CS_TABSTOP },
    { IDC_SCALE_MAXIMUM, ControlKind::RadioButton, 14, 31, 200, 10, { "&Maximum Size", "&Maximale Größe" } },
    { IDC_SCALE_BEST_FIT, ControlKind::RadioButton, 14, 43, 200, 10, { "&Best Fit", "O&ptimale Größe" } },
    { IDC_OPT_RESET, ControlKind::PushButton, 173, 119, 50, 14, { "Reset", "Zurücksetzen" }, CS_GROUP | CS_TABSTOP },
};

// The four methods form one radio group, closed by CS_GROUP on the interpolation label. The
// drop-down list's 60 units are the height of the dropped list, so its rectangle runs from y 80 to
// 140 across the trackbar at 97. Ids such as IDC_METHOD_ODD equal ids of the player's controls, so
// they identify a control only together with its dialog.
constexpr CControlTemplate kDeInterlaceControls[] = {
    { IDC_STATIC, ControlKind::GroupBox, 7, 7, 216, 64, { "&Method", "&Verfahren" } },
    { IDC_METHOD_ODD, ControlKind::RadioButton, 14, 19, 200, 10, { "Odd Fields", "Ungerade Halbbilder" },
      CS_GROUP | CS_TABSTOP },
    { IDC_METHOD_EVEN, ControlKind::RadioButton, 14, 31, 200, 10, { "Even Fields", "Gerade Halbbilder" } },
    { IDC_METHOD_DOUBLE_ODD, ControlKind::RadioButton, 14, 43, 200, 10,
      { "Double Frame Rate, Odd Field First", "Doppelte Bildrate, ungerades Halbbild zuerst" } },
    { IDC_METHOD_DOUBLE_EVEN, ControlKind::RadioButton, 14, 55, 200, 10,
      { "Double Frame Rate, Even Field First", "Doppelte Bildrate, gerades Halbbild zuerst" } },
    { IDC_INTERPOLATE_LABEL, ControlKind::Label, 7, 82, 60, 8, { "&Interploation:", "&Interpolation:" }, CS_GROUP },
    { IDC_INTERPOLATE, ControlKind::DropDownList, 70, 80, 153, 60, {}, CS_TABSTOP },
    { IDC_SHARPEN_LABEL, ControlKind::Label, 7, 100, 60, 8, { "&Sharpen", "&Schärfen" } },
    { IDC_SHARPEN, ControlKind::Trackbar, 70, 97, 153, 16, {}, CS_TICK_BOTTOM | CS_TABSTOP },
    { IDC_OPT_RESET, ControlKind::PushButton, 173, 119, 50, 14, { "Reset", "Zurücksetzen" }, CS_GROUP | CS_TABSTOP },
};

} // namespace

// Both pages have the same size and hold IDC_OPT_RESET at the same place, ending at 223, 133 and
// so 7 units from the right and bottom edges.
const CDialogTemplate kOptViewTemplate {
    IDD_OPT_VIEW, 230, 140, { "View", "Ansicht" }, kFont, 8, DS_CHILD | DS_CAPTION, kViewControls,
};

const CDialogTemplate kOptDeInterlaceTemplate {
    IDD_OPT_DEINTERLACE, 230, 140, { "Deinterlace", "Halbbilder" }, kFont, 8, DS_CHILD | DS_CAPTION,
    kDeInterlaceControls,
};
