/*
 * Names the temporaries of this process and clears away those of writers that are gone. The
 * process id in the name ties the two together: cleaning reads it back and asks the system whether
 * that process still runs, with the file's age as a second ground for removal.
 */
#include "platform/registry/hive_temporaries.h"

#include "platform/registry/hive_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr time_t kStaleSeconds = 60;

// The writer named in "<pid>-XXXXXX", or 0 for a name without one (older players wrote
// "<hive>.tmp-XXXXXX").
pid_t WriterOf(QByteArrayView suffix)
{
    const qsizetype dash = suffix.indexOf('-');
    if (dash <= 0)
        return 0;
    bool ok = false;
    const qlonglong pid = suffix.first(dash).toLongLong(&ok);
    // The range is checked before narrowing to pid_t; kill() takes zero and negative numbers as
    // process groups.
    return ok && pid > 0 && pid <= INT32_MAX ? pid_t(pid) : 0;
}

bool IsRunning(pid_t pid)
{
    // Signal 0 only tests for existence. EPERM means the process exists but belongs to another
    // user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

QByteArray TemporaryTemplate(const QByteArray& hive)
{
    return hive + ".tmp-" + QByteArray::number(qint64(::getpid())) + "-XXXXXX";
}

void RemoveStaleTemporaries(const QByteArray& hive)
{
    const QFileInfo hiveInfo(QFile::decodeName(hive));
    const QString prefix = hiveInfo.fileName() + QStringLiteral(".tmp-");
    const QDir folder = hiveInfo.dir();
    const time_t now = ::time(nullptr);
    for (const QString& name : folder.entryList({ prefix + u'*' }, QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const pid_t writer = WriterOf(QFile::encodeName(name.sliced(prefix.size())));
        // Age also covers names without a writer and process ids since taken by another program.
        const bool old = info.st_mtime + kStaleSeconds < now;
        if ((writer > 0 && !IsRunning(writer)) || old) {
            if (::unlink(path.constData()) == 0)
                qCInfo(lcHive).noquote() << "Removed" << folder.filePath(name) << "left by a save that did not end";
        }
    }
}
