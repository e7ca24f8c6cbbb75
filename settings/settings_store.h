#pragma once
// Where the settings tree keeps its values. Writes report whether the value was kept, so
// that the tree can leave a value it could not store marked for the next save.

#include "settings/setting_value.h"

#include <QStringList>

class CSettingsStore {
public:
    virtual bool WriteLong(const QString& section, const QString& key, LONG value) = 0;
    virtual bool WriteString(const QString& section, const QString& key, const QString& text) = 0;
    virtual bool WriteStream(const QString& section, const QString& key, IStream* stream) = 0;
    // The stored value, or a copy of `defaultValue` when there is none or it cannot be read.
    virtual CSettingValue Read(const QString& section, const QString& key, const CSettingValue& defaultValue) = 0;
    // Append the names found; nothing when the section does not exist.
    virtual void EnumValueNames(const QString& section, QStringList& names);
    virtual void EnumKeyNames(const QString& section, QStringList& names);
    virtual void DeleteValue(const QString& section, const QString& key);
    virtual ~CSettingsStore() = default;
};
