#pragma once
// Every setting the player keeps, with its section and default in one place.

#include "settings/settings.h"

#include <variant>

struct CSettingKey {
    const char* section;
    const char* key;
    std::variant<bool, LONG, const char*> defaultValue;

    CSettingValue Default() const
    {
        return std::visit([](auto value) { return CSettingValue(value); }, defaultValue);
    }
    // The value in the tree of the process.
    CSettingValue Get() const { return GetSettings()->Get(section, key, Default()); }
    void Set(const CSettingValue& value) const { GetSettings()->Set(section, key, value); }
};

namespace SettingKeys {

inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kDeInterlaceSection[] = "DeInterlace";

// Show the about box when started without a file; else a short splash.
inline constexpr CSettingKey ShowAboutOnStart { kSettingsSection, "ShowAboutOnStart", true };
// Tooltips of every dialog and page.
inline constexpr CSettingKey Tooltips { kSettingsSection, "Tooltips", true };
// 0 original size, 1 maximum size, 2 best fit.
inline constexpr CSettingKey VideoScale { kSettingsSection, "VideoScale", LONG(1) };
// 1 odd fields, 2 even fields, 3 double rate odd first, 4 double rate even first.
inline constexpr CSettingKey DeinterlaceMethod { kDeInterlaceSection, "Method", LONG(3) };
// 0 reduplicate lines, 1 interpolate, 2 interpolate and sharpen.
inline constexpr CSettingKey DeinterlaceInterpolate { kDeInterlaceSection, "Interpolate", LONG(1) };
// Sharpening strength 1 to 5.
inline constexpr CSettingKey DeinterlaceSharpen { kDeInterlaceSection, "Sharpen", LONG(2) };
inline constexpr CSettingKey PlayCont { kSettingsSection, "PlayCont", false };
inline constexpr CSettingKey SyncVideo { kSettingsSection, "SyncVideo", true };
// Most entries loaded into a recent-file list; 0 also means 25.
inline constexpr CSettingKey MaxMRU { kSettingsSection, "MaxMRU", LONG(25) };
// Search results replace the recent-file list instead of being added to it.
inline constexpr CSettingKey MRUReplace { kSettingsSection, "MRUReplace", true };
// Megabytes of decoded frames each player keeps for stepping back; 0 keeps none.
inline constexpr CSettingKey FrameCacheMB { kSettingsSection, "FrameCacheMB", LONG(512) };
// Main window placement: "Max", or "left;top;right;bottom" in screen pixels.
inline constexpr CSettingKey Pos { kSettingsSection, "Pos", "" };

// The recent-file list of player `player` (1-based): "Files", "Files2", ...; one value per
// file, named by its full path, holding its 1-based place in the list.
inline QString RecentFilesSection(int player)
{
    return player <= 1 ? QStringLiteral("Files") : QStringLiteral("Files%1").arg(player);
}

} // namespace SettingKeys
