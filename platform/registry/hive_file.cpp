/*
 * Reads hives through the cache and changes them by a locked load, edit and replace. ReadHive
 * takes no file lock, since a writer puts a finished file in place by rename and a reader finds
 * either the old or the new one. ChangeHive holds its lock from before the load until after the
 * cache is told, so that two callers, even in different processes, do not overwrite each other's
 * changes. The caller's function edits a private copy, which is written only if it returns
 * ERROR_SUCCESS and sets its flag.
 */
#include "platform/registry/hive_file.h"

#include "platform/registry/hive_cache.h"
#include "platform/registry/hive_format.h"
#include "platform/registry/hive_log.h"
#include "platform/registry/hive_temporaries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Settings name the user's files; a new hive is the user's alone.
constexpr mode_t kNewFileMode = 0600;

LSTATUS StatusFromErrno(int error, LSTATUS otherwise)
{
    return error == EACCES || error == EPERM || error == EROFS ? ERROR_ACCESS_DENIED : otherwise;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }
    // Closes at once; for a file just written, a failed close is a failed write.
    bool Close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

int OpenFile(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        // One write may take only part of the bytes; the loop goes on with the rest.
        const ssize_t count = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes = bytes.sliced(count);
    }
    return true;
}

bool PathTaken(const QByteArray& path)
{
    // lstat does not follow links, so a link that leads nowhere still counts as taken; the rename
    // would replace it.
    struct stat info;
    return ::lstat(path.constData(), &info) == 0 || errno != ENOENT;
}

// Keeps a file that could not be used (or whatever stands in its place: a FIFO, a link to a
// device) under a name of its own; the caller holds the lock, so no other writer can take
// the name between the check and the rename.
LSTATUS MoveAside(const QByteArray& hive)
{
    const QByteArray stem = hive + ".damaged-" + QDateTime::currentDateTime().toString(u"yyyyMMdd-hhmmss").toLatin1();
    QByteArray aside = stem;
    // rename silently replaces an existing file, so a free name is sought first: the stem, then
    // the stem with "-2", "-3" and so on.
    for (int counter = 2; PathTaken(aside); ++counter)
        aside = stem + '-' + QByteArray::number(counter);
    if (::rename(hive.constData(), aside.constData()) != 0)
        return StatusFromErrno(errno, ERROR_WRITE_FAULT);
    qCWarning(lcHive).noquote() << "The settings file" << QFile::decodeName(hive) << "was kept as" << QFile::decodeName(aside);
    return ERROR_SUCCESS;
}

LSTATUS ReplaceHive(const QByteArray& hive, const QByteArray& folder, QByteArrayView text, mode_t mode)
{
    QByteArray temporary = TemporaryTemplate(hive);
    // mkostemp puts the name it chose into `temporary`, which the rename and the unlink below
    // need.
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.IsValid())
        return StatusFromErrno(errno, ERROR_WRITE_FAULT);
    // The data must be on disk before the rename, or a crash could leave the hive's name on an
    // incomplete file. mkostemp creates the file as 0600, so other permissions have to be set
    // here.
    bool written = WriteAll(file.Get(), text) && ::fchmod(file.Get(), mode) == 0 && ::fsync(file.Get()) == 0;
    // Close stands first so that it also runs after a failed write.
    written = file.Close() && written;
    if (!written || ::rename(temporary.constData(), hive.constData()) != 0) {
        // Saved because unlink may overwrite errno.
        const int error = errno;
        ::unlink(temporary.constData());
        return StatusFromErrno(error, ERROR_WRITE_FAULT);
    }
    // The rename is durable only once the folder's entry is on disk.
    const FileDescriptor directory(OpenFile(folder, O_RDONLY | O_DIRECTORY));
    // A failure here comes after the new file is in place; ChangeHive then leaves the cache alone,
    // and the next load sees a different stamp and reads the file.
    return directory.IsValid() && ::fsync(directory.Get()) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

} // namespace

LSTATUS ReadHive(const QString& hivePath, std::shared_ptr<const HiveKey>* top)
{
    LoadedHive loaded = LoadHive(hivePath);
    if (loaded.status == ERROR_SUCCESS)
        *top = std::move(loaded.top);
    return loaded.status;
}

LSTATUS ChangeHive(const QString& hivePath, const HiveChange& change)
{
    const QString folder = QFileInfo(hivePath).absolutePath();
    if (!QDir().mkpath(folder))
        return ERROR_ACCESS_DENIED;

    const QByteArray hive = QFile::encodeName(hivePath);
    // The lock has a file of its own because each change replaces the hive: a lock on the hive
    // would stay with the old file while the next writer locked the new one. It ends when `lock`
    // is destroyed, on every return path.
    const FileDescriptor lock(OpenFile(hive + ".lock", O_RDWR | O_CREAT, kNewFileMode));
    if (!lock.IsValid())
        return StatusFromErrno(errno, ERROR_WRITE_FAULT);
    int locked;
    do
        locked = ::flock(lock.Get(), LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return StatusFromErrno(errno, ERROR_WRITE_FAULT);

    // Loaded under the lock, so that the edit starts from what the last writer left.
    const LoadedHive loaded = LoadHive(hivePath);
    if (loaded.status != ERROR_SUCCESS)
        return loaded.status;
    // A copy, since the loaded tree is shared with the cache and with readers.
    HiveKey top = *loaded.top;
    bool modified = false;
    const LSTATUS status = change(top, modified);
    if (status != ERROR_SUCCESS || !modified)
        return status;
    // Left until a change is really to be written; reading, or an edit that changes nothing,
    // leaves the damaged file where it is.
    if (loaded.damaged) {
        const LSTATUS moved = MoveAside(hive);
        if (moved != ERROR_SUCCESS)
            return moved;
    }
    const QByteArray text = SerializeHive(top);
    // A replaced hive keeps its permissions, for example 0640; one that was missing or damaged has
    // none to keep and gets 0600.
    const mode_t mode = loaded.mode.value_or(kNewFileMode);
    const LSTATUS replaced = ReplaceHive(hive, QFile::encodeName(folder), text, mode);
    if (replaced != ERROR_SUCCESS)
        return replaced;
    // Still under the lock, because the stamp taken there must belong to the file just written.
    RememberHive(hivePath, text, std::move(top), mode);
    RemoveStaleTemporaries(hive);
    return ERROR_SUCCESS;
}
