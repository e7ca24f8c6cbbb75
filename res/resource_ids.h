#pragma once
// Numeric ids shared by the dialog templates, menus, accelerators, icons and the code that
// handles their commands. German and English resources use the same ids.

#include "platform/types.h"
#include "platform/win32_dialogs.h"

// Dialog templates.
enum DialogId : UINT {
    IDD_ABOUTBOX = 100,
    IDD_MAIN = 102,
    IDD_SEARCH_PROGRESS = 147,
    IDD_PLAYER_VIEW = 153,
    IDD_PLAYER_BAR = 154,
    IDD_OPT_VIEW = 170,
    IDD_OPT_DEINTERLACE = 171,
};

// Menus and accelerator tables.
enum MenuId : UINT {
    IDR_ACCEL_BAR = 102,
    IDR_MENU_RATE = 144,
};

// The ids property sheets give their own controls (IDOK and the other standard commands
// are in platform/win32_dialogs.h).
enum SheetControlId : UINT {
    ID_APPLY_NOW = 0x3021,
    ID_SHEET_TAB = 0x3020,
    ID_HELP = 0xE146,
};

// Controls of the dialogs, by the template that holds them. Several templates reuse a
// number for different controls.
enum ControlId : UINT {
    IDC_STATIC = 0xFFFF, // the -1 of statics nobody addresses

    // Player view (153).
    IDC_VIDEO_FRAME = 1000,
    IDC_POS_SLIDER = 1001,

    // Control bar (154).
    IDC_OPEN = 1003,
    IDC_RELOAD = 1004,
    IDC_MARK_BEGIN = 1005,
    IDC_PLAY = 1008,
    IDC_PAUSE = 1009,
    IDC_STOP = 1010,
    IDC_BEGIN = 1011,
    IDC_BACK = 1012,
    IDC_STEP_BACK = 1013,
    IDC_STEP_FORWARD = 1014,
    IDC_FORWARD = 1015,
    IDC_END = 1016,
    IDC_RECENT_FILES = 1017,
    IDC_DEINTERLACE = 1018,
    IDC_TWO_WINDOWS = 1019,
    IDC_SYNC = 1020,
    IDC_CONTINUOUS = 1021,
    IDC_POSITION = 1022,
    IDC_FIND = 1023,
    IDC_MARK_END = 1024,

    // Search progress (147).
    IDC_FOUND_COUNT = 1025,
    IDC_SEARCH_FOLDER = 1026,

    // About box (100).
    IDC_ABOUT_ICON = 1024,
    IDC_ABOUT_TEXT = 1029,
    IDC_ABOUT_LINE_TOP = 1030,
    IDC_ABOUT_LINE_MIDDLE = 1031,
    IDC_ABOUT_WEB_IMAGE = 1032,
    IDC_ABOUT_MAIL_IMAGE = 1033,
    IDC_ABOUT_MAKER = 1034,
    IDC_ABOUT_LINE_BOTTOM = 1035,
    IDC_ABOUT_ADDRESS = 1036,
    IDC_ABOUT_LOGO = 1037,
    IDC_ABOUT_TABS = 1038,
    IDC_ABOUT_SHOW_ON_START = 1039,
    IDC_ABOUT_COPY = 1041,
    IDC_ABOUT_VERSION = 1245,
    IDC_ABOUT_VERSION_LABEL = 1264,
    IDC_ABOUT_APP_NAME = 1266,
    IDC_ABOUT_WEB_LINK = 1267,
    IDC_ABOUT_MAIL_LINK = 1268,

    // Options pages (170, 171).
    IDC_OPT_RESET = 1270,
    IDC_SCALE_ORIGINAL = 1157,
    IDC_SCALE_MAXIMUM = 1158,
    IDC_SCALE_BEST_FIT = 1159,
    IDC_METHOD_ODD = 1001,
    IDC_METHOD_EVEN = 1002,
    IDC_METHOD_DOUBLE_ODD = 1003,
    IDC_METHOD_DOUBLE_EVEN = 1004,
    IDC_INTERPOLATE = 1006,
    IDC_INTERPOLATE_LABEL = 1007,
    IDC_SHARPEN = 1008,
    IDC_SHARPEN_LABEL = 1009,
};

// Commands without a control of their own.
enum CommandId : UINT {
    ID_REFRESH = 32771,
    ID_PLAY_PAUSE = 32774,
    ID_APP_ABOUT = 33000,
    ID_APP_OPTIONS = 33001,
    ID_RATE_100 = 34145,
    ID_RATE_50 = 34146,
    ID_RATE_200 = 34147,
    ID_RATE_33 = 34148,
    ID_RATE_120 = 34151,
    ID_RATE_150 = 34152,
    ID_RATE_25 = 34153,
    ID_RATE_10 = 34154,
    ID_RATE_66 = 34155,
    ID_RATE_75 = 34156,
    ID_RATE_90 = 34157,
    ID_RATE_3 = 34159,
};

// Icons (16x16 unless noted).
enum IconId : UINT {
    IDI_APP = 1, // also 48x48
    IDI_BACK = 129,
    IDI_FORWARD = 130,
    IDI_STEP_FORWARD = 131,
    IDI_STEP_BACK = 132,
    IDI_PAUSE = 133,
    IDI_STOP = 134,
    IDI_OPEN = 135,
    IDI_END = 136,
    IDI_BEGIN = 137,
    IDI_DEINTERLACE = 142,
    IDI_FIND = 146,
    IDI_MAKER_LOGO = 155, // 83x40
    IDI_TWO_WINDOWS = 156,
    IDI_SYNC = 157,
    IDI_CONTINUOUS = 162,
    IDI_MARK_BEGIN = 163,
    IDI_COPY = 164,
    IDI_RELOAD = 32520,
    IDI_PLAY = 32521,
    IDI_MARK_END = 32522,
    IDI_INFO = 32523,
    IDB_WEB_LINK = 215,
    IDB_MAIL_LINK = 216,
};

// Cursors of the pan and shuttle gesture, 32x32 with the hot spot at (16, 16).
enum CursorId : UINT {
    IDC_PAN_RIGHT = 130,
    IDC_PAN_UP = 131,
    IDC_PAN_NEUTRAL_BOTH = 132,
    IDC_PAN_DOWN = 133,
    IDC_PAN_LEFT = 134,
    IDC_PAN_NEUTRAL_HORZ = 158,
    IDC_PAN_NEUTRAL_VERT = 159,
};

// Bitmaps.
enum BitmapId : UINT {
    IDB_PAN_MARK = 201, // 96x32: cells for the horizontal, vertical and two-axis mark
};
