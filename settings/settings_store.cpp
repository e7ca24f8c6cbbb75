/*
 * Default enumeration and deletion for stores that offer neither: nothing happens.
 */
#include "settings/settings_store.h"

void CSettingsStore::EnumValueNames(const QString&, QStringList&) { }
void CSettingsStore::EnumKeyNames(const QString&, QStringList&) { }
void CSettingsStore::DeleteValue(const QString&, const QString&) { }
