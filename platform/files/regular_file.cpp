#include "platform/files/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

FileStatus StatusOfError(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return FileStatus::Missing;
    case EACCES:
    case EPERM:
        return FileStatus::Denied;
    default:
        return FileStatus::ReadFailed;
    }
}

class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Reads to the end; one byte past `maxBytes` tells that the file grew beyond it.
FileStatus ReadBounded(int fd, qint64 maxBytes, QByteArray& bytes)
{
    QByteArray buffer(qsizetype(std::min<qint64>(maxBytes + 1, 1 << 16)), Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return StatusOfError(errno);
        if (count == 0)
            return FileStatus::Ok;
        if (bytes.size() + count > maxBytes)
            return FileStatus::TooLarge;
        bytes.append(buffer.constData(), qsizetype(count));
    }
}

} // namespace

FileStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, struct stat* info)
{
    bytes.clear();
    struct stat own {};
    struct stat& status = info ? *info : own;
    const QByteArray name = QFile::encodeName(path);
    // The type is asked before the open, since opening some devices has effects of its own.
    if (name.isEmpty())
        return FileStatus::Missing;
    if (::stat(name.constData(), &status) != 0)
        return StatusOfError(errno);
    if (!S_ISREG(status.st_mode))
        return FileStatus::NotAFile;

    // Asked again of what was opened, in case the path changed in between; O_NONBLOCK keeps
    // the open of a FIFO put there meanwhile from waiting for a writer.
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return StatusOfError(errno);
    const Descriptor file(fd);
    if (::fstat(file.Get(), &status) != 0)
        return StatusOfError(errno);
    if (!S_ISREG(status.st_mode))
        return FileStatus::NotAFile;
    if (status.st_size > maxBytes)
        return FileStatus::TooLarge;

    bytes.reserve(qsizetype(status.st_size));
    const FileStatus read = ReadBounded(file.Get(), maxBytes, bytes);
    if (read != FileStatus::Ok)
        bytes.clear();
    return read;
}
