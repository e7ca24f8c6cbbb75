#include "platform/registry/hive_file.h"

#include "platform/registry/hive_format.h"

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

bool ReadAll(int fd, QByteArray* bytes)
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return count == 0;
        bytes->append(buffer, count);
    }
}

bool WriteAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t count = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes = bytes.sliced(count);
    }
    return true;
}

struct LoadedHive {
    LSTATUS status = ERROR_SUCCESS;
    HiveKey top;
    bool damaged = false;
    mode_t mode = kNewFileMode;
};

LoadedHive LoadHive(const QByteArray& path)
{
    LoadedHive loaded;
    const FileDescriptor file(OpenFile(path, O_RDONLY));
    if (!file.IsValid()) {
        if (errno == ENOENT || errno == ENOTDIR)
            loaded.top = EmptyHive();
        else
            loaded.status = StatusFromErrno(errno, ERROR_READ_FAULT);
        return loaded;
    }
    struct stat info;
    QByteArray text;
    if (::fstat(file.Get(), &info) != 0 || !ReadAll(file.Get(), &text)) {
        loaded.status = StatusFromErrno(errno, ERROR_READ_FAULT);
        return loaded;
    }
    loaded.mode = info.st_mode & 07777;
    std::optional<HiveKey> parsed = ParseHive(text);
    loaded.damaged = !parsed;
    loaded.top = parsed ? std::move(*parsed) : EmptyHive();
    return loaded;
}

bool PathTaken(const QByteArray& path)
{
    struct stat info;
    return ::lstat(path.constData(), &info) == 0 || errno != ENOENT;
}

// Keeps a file that could not be parsed under a name of its own; the caller holds the lock,
// so no other writer can take the name between the check and the rename.
LSTATUS MoveAside(const QByteArray& hive)
{
    const QByteArray stem = hive + ".damaged-" + QDateTime::currentDateTime().toString(u"yyyyMMdd-hhmmss").toLatin1();
    QByteArray aside = stem;
    for (int counter = 2; PathTaken(aside); ++counter)
        aside = stem + '-' + QByteArray::number(counter);
    if (::rename(hive.constData(), aside.constData()) != 0)
        return StatusFromErrno(errno, ERROR_WRITE_FAULT);
    return ERROR_SUCCESS;
}

LSTATUS ReplaceHive(const QByteArray& hive, const QByteArray& folder, QByteArrayView text, mode_t mode)
{
    QByteArray temporary = hive + ".tmp-XXXXXX";
    FileDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!file.IsValid())
        return StatusFromErrno(errno, ERROR_WRITE_FAULT);
    bool written = WriteAll(file.Get(), text) && ::fchmod(file.Get(), mode) == 0 && ::fsync(file.Get()) == 0;
    written = file.Close() && written;
    if (!written || ::rename(temporary.constData(), hive.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return StatusFromErrno(error, ERROR_WRITE_FAULT);
    }
    // The rename is durable only once the folder's entry is on disk.
    const FileDescriptor directory(OpenFile(folder, O_RDONLY | O_DIRECTORY));
    return directory.IsValid() && ::fsync(directory.Get()) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

} // namespace

LSTATUS ReadHive(const QString& hivePath, HiveKey* top)
{
    LoadedHive loaded = LoadHive(QFile::encodeName(hivePath));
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
    const FileDescriptor lock(OpenFile(hive + ".lock", O_RDWR | O_CREAT, kNewFileMode));
    if (!lock.IsValid())
        return StatusFromErrno(errno, ERROR_WRITE_FAULT);
    int locked;
    do
        locked = ::flock(lock.Get(), LOCK_EX);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return StatusFromErrno(errno, ERROR_WRITE_FAULT);

    LoadedHive loaded = LoadHive(hive);
    if (loaded.status != ERROR_SUCCESS)
        return loaded.status;
    bool modified = false;
    const LSTATUS status = change(loaded.top, modified);
    if (status != ERROR_SUCCESS || !modified)
        return status;
    if (loaded.damaged) {
        const LSTATUS moved = MoveAside(hive);
        if (moved != ERROR_SUCCESS)
            return moved;
    }
    return ReplaceHive(hive, QFile::encodeName(folder), SerializeHive(loaded.top), loaded.mode);
}
