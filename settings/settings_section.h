#pragma once
// A section of the settings tree as a value: the tree and the section's name, where an
// empty name stands for the tree's default section.

#include "settings/setting_value.h"

#include <QStringList>

class CSettings;

class CSettingsSection {
public:
    CSettingsSection(CSettings* settings, const QString& section) : m_settings(settings), m_section(section) { }

    CSettingValue Get(const QString& key) const;
    void Set(const QString& key, const CSettingValue& value) const;
    int EnumValueNames(QStringList& names) const;
    void Delete(const QString& key) const;

    const QString& Name() const { return m_section; }

private:
    CSettings* m_settings;
    QString m_section;
};
