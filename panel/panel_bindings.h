#pragma once
// The setting bindings of the panels, by cookie, and the calls that give a view and a bar
// theirs (the main window does, for each panel it creates).

#include "panel/panel_dlg.h"

struct CSettingKey;

enum PanelCookie : DWORD {
    kCookieRecentFiles = 0,
    kCookieMaxMRU = 1,
    kCookieMRUReplace = 2,
    kCookieVideoScale = 3,
    kCookieDeinterlaceMethod = 4,
    kCookieDeinterlaceInterpolate = 5,
    kCookieDeinterlaceSharpen = 6,
    kCookieSyncVideo = 7,
    kCookiePlayCont = 8,
};

CSettingBinding BindingOf(const CSettingKey& key);
void BindViewSettings(CPanelDlg& view);
// `player` is 1 for the first panel, 2 for the second: each keeps its own recent files.
void BindBarSettings(CPanelDlg& bar, int player);
