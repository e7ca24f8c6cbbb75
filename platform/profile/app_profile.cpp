/*
 * Keeps the registry key and profile name behind a mutex and passes both to SelectUserHive when
 * they are set.
 */
#include "platform/profile/app_profile.h"

#include "platform/registry/registry.h"

#include <QMutex>

namespace {

struct AppProfile {
    QMutex mutex;
    QString registryKey;
    QString profileName;
};

AppProfile& Profile()
{
    static AppProfile profile;
    return profile;
}

} // namespace

void SetAppRegistryKey(const QString& registryKey, const QString& profileName)
{
    AppProfile& profile = Profile();
    {
        QMutexLocker lock(&profile.mutex);
        profile.registryKey = registryKey;
        profile.profileName = profileName;
    }
    // Runs after the lock is released: the mutex is not recursive, so calling GetAppRegistryKey
    // under it would deadlock.
    SelectUserHive(registryKey, profileName);
}

QString GetAppRegistryKey()
{
    QMutexLocker lock(&Profile().mutex);
    return Profile().registryKey;
}

QString GetAppProfileName()
{
    QMutexLocker lock(&Profile().mutex);
    return Profile().profileName;
}
