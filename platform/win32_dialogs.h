#pragma once
// The standard dialog results and command ids, and the message box styles, from their
// documented values: shared by the dialogs, the message boxes and the errors they report.

#include "platform/types.h"

enum StandardId : UINT {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDHELP = 9,
};

inline constexpr UINT MB_OK = 0x00;
inline constexpr UINT MB_ICONSTOP = 0x10;
inline constexpr UINT MB_ICONWARNING = 0x30;
inline constexpr UINT MB_ICONINFORMATION = 0x40;
