#pragma once
// Where the application keeps its settings in the per-user registry: the company key and
// the profile name, HKEY_CURRENT_USER\Software\<registry key>\<profile name>.

#include <QString>

// Names the location and selects the hive file that holds it; until this runs, the
// application has no registry location and every settings read yields its default.
void SetAppRegistryKey(const QString& registryKey, const QString& profileName);
QString GetAppRegistryKey();
QString GetAppProfileName();
