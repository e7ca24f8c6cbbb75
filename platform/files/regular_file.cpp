/*
 * Opens a path read-only and turns what can go wrong on the way into a FileStatus. Both readers
 * build a RegularFile, whose constructor does the checks and the open and whose destructor closes;
 * CheckRegularFile stops there, while ReadRegularFile goes on to compare the size and read. The
 * stat buffer belongs to the caller and is filled through a reference. ThrowFileFailure turns a
 * status into an exception.
 */
#include "platform/files/regular_file.h"

#include "platform/errors/error_text.h"
#include "platform/errors/exception.h"
#include "platform/win32_errors.h"
#include "res/strings.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileStatus StatusOfError(int error)
{
    // A path that leads through a plain file, is too long or runs in a circle of links can reach
    // no file, so it counts as missing.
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

// The descriptor of a regular file, or the status that stands in the way. The type is
// asked before the open (opening some devices has effects) and again of what was opened,
// in case the path changed in between; O_NONBLOCK keeps a FIFO's open from waiting.
class RegularFile {
public:
    explicit RegularFile(const QString& path, struct stat& info)
    {
        const QByteArray name = QFile::encodeName(path);
        // An empty name never reaches stat, so errno would be left over from some earlier call; it
        // gets its status without it.
        if (name.isEmpty() || ::stat(name.constData(), &info) != 0) {
            m_status = name.isEmpty() ? FileStatus::Missing : StatusOfError(errno);
            return;
        }
        if (!S_ISREG(info.st_mode)) {
            m_status = FileStatus::NotAFile;
            return;
        }
        do
            m_fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0) {
            m_status = StatusOfError(errno);
            return;
        }
        // This overwrites `info`, so the size and times a caller receives belong to the opened
        // file and not to what the path named before.
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode))
            m_status = FileStatus::NotAFile;
    }
    ~RegularFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    FileStatus Status() const { return m_status; }

    // Appends at most `maxBytes`; one byte more tells that the file grew larger. `bytes` is
    // empty again after a failure.
    FileStatus ReadAll(qint64 maxBytes, QByteArray& bytes) const
    {
        // The extra byte lets a small limit be exceeded in one read: with maxBytes 10 the buffer
        // holds 11, and a file of 11 bytes fails at once. Larger limits read in pieces of 64 KB.
        QByteArray buffer(qsizetype(std::min<qint64>(maxBytes + 1, 1 << 16)), Qt::Uninitialized);
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer.data(), size_t(buffer.size()));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                bytes.clear();
                return FileStatus::ReadFailed;
            }
            if (got == 0)
                return FileStatus::Ok;
            // Checked before the append, so `bytes` never exceeds the limit; a file of exactly
            // maxBytes passes and ends at the next read.
            if (bytes.size() + got > maxBytes) {
                bytes.clear();
                return FileStatus::TooLarge;
            }
            bytes.append(buffer.constData(), qsizetype(got));
        }
    }

private:
    FileStatus m_status = FileStatus::Ok;
    int m_fd = -1;
};

} // namespace

FileStatus CheckRegularFile(const QString& path)
{
    struct stat info {};
    return RegularFile(path, info).Status();
}

FileStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, struct stat* info)
{
    bytes.clear();
    struct stat own {};
    struct stat& status = info ? *info : own;
    const RegularFile file(path, status);
    if (file.Status() != FileStatus::Ok)
        return file.Status();
    // Spares reading a file known to be too large; ReadAll still counts, since the file may grow
    // meanwhile.
    if (status.st_size > maxBytes)
        return FileStatus::TooLarge;
    bytes.reserve(qsizetype(status.st_size));
    return file.ReadAll(maxBytes, bytes);
}

void ThrowFileFailure(FileStatus status, const QString& path, const QString& cannotOpen)
{
    switch (status) {
    case FileStatus::Missing:
        ThrowComException(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), cannotOpen);
    case FileStatus::Denied:
        ThrowComException(E_ACCESSDENIED, cannotOpen);
    case FileStatus::NotAFile:
        ThrowComException(HRESULT_FROM_WIN32(ERROR_OPEN_FAILED), LoadString(IDS_NOT_A_FILE).arg(path));
    case FileStatus::Ok:
    case FileStatus::TooLarge:
    case FileStatus::ReadFailed:
        break;
    }
    ThrowComException(STG_E_READFAULT, cannotOpen);
}
