/*
 * Keeps the path of the registry file selected for this process. SelectUserHive builds and stores
 * it, UserHiveFilePath returns a copy, and one mutex guards both.
 */
#include "platform/registry/registry.h"

#include <QMutex>
#include <QStandardPaths>

namespace {

struct UserHive {
    QMutex mutex;
    QString path;
};

UserHive& Selected()
{
    static UserHive hive;
    return hive;
}

// Both names become one component of a file path and must not climb out of the folder.
bool IsFileNameComponent(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

} // namespace

void SelectUserHive(const QString& registryKey, const QString& profileName)
{
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QString path;
    if (!configFolder.isEmpty() && IsFileNameComponent(registryKey) && IsFileNameComponent(profileName))
        path = configFolder + u'/' + registryKey + u'/' + profileName + QStringLiteral(".reg");
    // A rejected name or a missing config folder stores an empty path here, so an earlier
    // selection does not stay in force.
    QMutexLocker lock(&Selected().mutex);
    Selected().path = path;
}

QString UserHiveFilePath()
{
    QMutexLocker lock(&Selected().mutex);
    return Selected().path;
}
