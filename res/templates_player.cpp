// The main window and the two dialogs of a player panel.

#include "res/resource_ids.h"
#include "res/template_set.h"

namespace {

constexpr const char* kFont = "MS Sans Serif";

// The slider starts at -4, left of the panel's edge, and ends at 188 (-4 + 192), exactly the
// panel's width. The frame ends at y 136, one unit above it.
constexpr CControlTemplate kViewControls[] = {
    { IDC_VIDEO_FRAME, ControlKind::Frame, 2, 7, 183, 129, {} },
    { IDC_POS_SLIDER, ControlKind::Trackbar, -4, 137, 192, 18, {}, CS_TICK_BOTTOM | CS_TABSTOP },
};

// For buttons whose pressed look follows the click by itself.
constexpr DWORD kAutoPush = CS_PUSHLIKE | CS_TABSTOP;
// With CS_MANUAL a click leaves the check state alone, so the pressed look changes only when code
// sets it.
constexpr DWORD kManualPush = CS_PUSHLIKE | CS_MANUAL | CS_TABSTOP;

// Two rows, at y 6 and y 23. Small buttons are 15 wide and mostly follow each other in steps of
// 17, as at 88, 105 and 122, which leaves gaps of 2. The help, two-windows and sync buttons share
// the rectangle at 270, 6; the last two are created hidden, so only the help button shows there at
// first. The combo box's 202 units are the height of its dropped list, hence far more than the
// bar's 42.
constexpr CControlTemplate kBarControls[] = {
    { IDC_PLAY, ControlKind::CheckBox, 2, 6, 46, 13, { "R" }, kAutoPush | CS_GROUP },
    { IDC_PAUSE, ControlKind::CheckBox, 50, 6, 15, 13, { "P" }, kAutoPush },
    { IDC_STOP, ControlKind::CheckBox, 67, 6, 15, 13, { "S" }, kAutoPush },
    { IDC_BEGIN, ControlKind::CheckBox, 88, 6, 15, 13, { "|<<" }, kManualPush },
    { IDC_BACK, ControlKind::CheckBox, 105, 6, 15, 13, { "<<" }, kManualPush },
    { IDC_STEP_BACK, ControlKind::CheckBox, 122, 6, 15, 13, { "<|" }, kManualPush },
    { IDC_STEP_FORWARD, ControlKind::CheckBox, 139, 6, 15, 13, { "|>" }, kManualPush },
    { IDC_FORWARD, ControlKind::CheckBox, 156, 6, 15, 13, { ">>" }, kManualPush },
    { IDC_END, ControlKind::CheckBox, 173, 6, 15, 13, { ">>|" }, kManualPush },
    { IDC_POSITION, ControlKind::DateTimePicker, 194, 6, 56, 13, {}, CS_TABSTOP },
    { IDC_DEINTERLACE, ControlKind::CheckBox, 253, 6, 15, 13, { "DI" }, kAutoPush },
    { IDHELP, ControlKind::PushButton, 270, 6, 15, 13, { "?" }, CS_TABSTOP },
    { IDC_TWO_WINDOWS, ControlKind::CheckBox, 270, 6, 15, 13, { "Ly" }, kAutoPush | CS_HIDDEN },
    { IDC_SYNC, ControlKind::CheckBox, 270, 6, 15, 13, { "Sy" }, kAutoPush | CS_HIDDEN },
    { IDC_CONTINUOUS, ControlKind::CheckBox, 2, 23, 15, 13, { "C" }, kManualPush },
    { IDC_MARK_BEGIN, ControlKind::PushButton, 19, 23, 15, 13, { "B" }, CS_TABSTOP },
    { IDC_MARK_END, ControlKind::PushButton, 36, 23, 15, 13, { "E" }, CS_TABSTOP },
    { IDC_RECENT_FILES, ControlKind::ComboBox, 57, 23, 173, 202, {}, CS_TABSTOP },
    { IDC_OPEN, ControlKind::PushButton, 236, 23, 15, 13, { "..." }, CS_TABSTOP },
    { IDC_FIND, ControlKind::PushButton, 253, 23, 15, 13, { "..." }, CS_TABSTOP },
    { IDC_RELOAD, ControlKind::PushButton, 270, 23, 15, 13, { "..." }, CS_TABSTOP },
};

} // namespace

// Without controls: the panels are created into it at run time; the caption too.
const CDialogTemplate kMainTemplate {
    IDD_MAIN, 323, 284, {}, kFont, 8,
    DS_CAPTION | DS_SYSMENU | DS_THICKFRAME | DS_MINMAXBOX | DS_VISIBLE | DS_CLIPCHILDREN | DS_APPWINDOW
        | DS_CONTROLPARENT,
    {},
};

const CDialogTemplate kPlayerViewTemplate {
    IDD_PLAYER_VIEW, 188, 157, {}, kFont, 8, DS_CHILD, kViewControls,
};

// The last column ends at 285 (270 + 15), leaving the same 2 units at the right edge as at the
// left.
const CDialogTemplate kPlayerBarTemplate {
    IDD_PLAYER_BAR, 287, 42, {}, kFont, 8, DS_CHILD | DS_CONTROLPARENT, kBarControls,
};
