/*
 * Forwards reads, writes, enumeration and deletion for one section to the tree it was made with,
 * which has to outlive it. A value missing everywhere reads as empty text.
 */
#include "settings/settings_section.h"

#include "settings/settings.h"

// The tree reads an empty section as its default section.

CSettingValue CSettingsSection::Get(const QString& key) const
{
    return m_settings->Get(m_section, key, CSettingValue::EmptyDefault());
}

void CSettingsSection::Set(const QString& key, const CSettingValue& value) const
{
    m_settings->Set(m_section, key, value);
}

int CSettingsSection::EnumValueNames(QStringList& names) const
{
    return m_settings->EnumValueNames(m_section, names);
}

void CSettingsSection::Delete(const QString& key) const
{
    m_settings->Delete(m_section, key);
}
