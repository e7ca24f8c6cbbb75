#pragma once
// The settings store over the per-user registry: one value per setting under
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section path>. Every call opens
// the key path, works and closes it; failures are silent and reads fall back to the default.

#include "settings/settings_store.h"

class RegistryKey;

class CRegistryStore final : public CSettingsStore {
public:
    bool WriteLong(const QString& section, const QString& key, LONG value) override;
    bool WriteString(const QString& section, const QString& key, const QString& text) override;
    bool WriteStream(const QString& section, const QString& key, IStream* stream) override;
    CSettingValue Read(const QString& section, const QString& key, const CSettingValue& defaultValue) override;
    void EnumValueNames(const QString& section, QStringList& names) override;
    void EnumKeyNames(const QString& section, QStringList& names) override;
    void DeleteValue(const QString& section, const QString& key) override;

    // Longest value or key name the enumeration hands out; a longer one ends it.
    static constexpr int kMaxNameLength = 255;

private:
    enum class OpenMode { Reading, ReadingAndWriting, Creating };
    // The key of `section` (a '\'-separated path below the profile key); not open on failure.
    static RegistryKey OpenSectionKey(const QString& section, OpenMode mode);
};
