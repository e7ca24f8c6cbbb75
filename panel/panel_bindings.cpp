/*
 * Ties panel cookies to places in the settings. The Bind functions only fill a panel's table
 * through SetBinding, so they have to run before the panel looks a cookie up.
 */
#include "panel/panel_bindings.h"

#include "settings/setting_keys.h"

CSettingBinding BindingOf(const CSettingKey& key)
{
    return { QString::fromLatin1(key.section), QString::fromLatin1(key.key), key.Default() };
}

void BindViewSettings(CPanelDlg& view)
{
    view.SetBinding(kCookieVideoScale, BindingOf(SettingKeys::VideoScale));
    view.SetBinding(kCookieDeinterlaceMethod, BindingOf(SettingKeys::DeinterlaceMethod));
    view.SetBinding(kCookieDeinterlaceInterpolate, BindingOf(SettingKeys::DeinterlaceInterpolate));
    view.SetBinding(kCookieDeinterlaceSharpen, BindingOf(SettingKeys::DeinterlaceSharpen));
    view.SetBinding(kCookiePlayCont, BindingOf(SettingKeys::PlayCont));
}

void BindBarSettings(CPanelDlg& bar, int player)
{
    // No key or default here; IsEmpty needs both section and key empty, so a section alone still
    // counts as a binding.
    bar.SetBinding(kCookieRecentFiles, { SettingKeys::RecentFilesSection(player), {}, {} });
    bar.SetBinding(kCookieMaxMRU, BindingOf(SettingKeys::MaxMRU));
    bar.SetBinding(kCookieMRUReplace, BindingOf(SettingKeys::MRUReplace));
    bar.SetBinding(kCookieSyncVideo, BindingOf(SettingKeys::SyncVideo));
}
