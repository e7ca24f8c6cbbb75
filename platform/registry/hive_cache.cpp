/*
 * Keeps the hive last read or written in a single entry, under a mutex that is held during the
 * file access as well. LoadHive answers from the entry when it is settled and a new stat gives the
 * same stamp; otherwise it reads the file, and parses it only if the bytes differ from those kept.
 * RememberHive fills the entry after a write, which spares the next load the parse. The trees are
 * shared and const, so whoever wants to change one must copy it.
 */
#include "platform/registry/hive_cache.h"

#include "platform/files/regular_file.h"
#include "platform/registry/hive_format.h"
#include "platform/registry/hive_log.h"

#include <QFile>
#include <QMutex>

#include <ctime>

#include <sys/stat.h>

namespace {

qint64 Nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

qint64 NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// What tells one state of a file from another without reading it. The change time, unlike
// the modification time, cannot be set back by anyone.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    static Stamp Of(const struct stat& info)
    {
        return { info.st_dev, info.st_ino, info.st_size, Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim) };
    }
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

struct CachedHive {
    QString path;
    Stamp stamp;
    // The file was last changed well before it was read: an equal stamp means equal content.
    bool settled = false;
    // How the read ended; `bytes` has content only for Ok, so other outcomes are compared by their
    // stamp.
    FileStatus file = FileStatus::Ok;
    QByteArray bytes;
    LoadedHive loaded;
};

struct HiveCache {
    QMutex mutex;
    std::optional<CachedHive> entry;
};

HiveCache& Cache()
{
    static HiveCache cache;
    return cache;
}

// Gives every hive without usable content a real tree, so `top` is not null when the status is
// ERROR_SUCCESS; ChangeHive relies on that.
std::shared_ptr<const HiveKey> EmptyTop()
{
    static const auto empty = std::make_shared<const HiveKey>(EmptyHive());
    return empty;
}

LoadedHive Unusable(const QString& path, const QByteArray& why)
{
    qCWarning(lcHive).noquote() << "The settings file" << path << why
                                << "- the defaults are used and the file is kept aside at the next change";
    return { ERROR_SUCCESS, EmptyTop(), true, std::nullopt };
}

// What a file just read means; says in the log why it cannot be used.
LoadedHive Interpret(const QString& path, FileStatus file, const QByteArray& bytes)
{
    // Missing and unusable files read as empty and may be written anew. Denied and ReadFailed
    // return an error and no tree, so that ChangeHive stops instead of replacing settings it could
    // not see.
    switch (file) {
    case FileStatus::Ok:
        break;
    case FileStatus::NotAFile:
        return Unusable(path, "is not a file");
    case FileStatus::TooLarge:
        return Unusable(path, "is larger than " + QByteArray::number(kMaxHiveBytes >> 20) + " MB");
    case FileStatus::Denied:
        qCWarning(lcHive).noquote() << "The settings file" << path << "cannot be read: access is denied";
        return { ERROR_ACCESS_DENIED, nullptr, false, std::nullopt };
    case FileStatus::Missing:
        return { ERROR_SUCCESS, EmptyTop(), false, std::nullopt };
    case FileStatus::ReadFailed:
        return { ERROR_READ_FAULT, nullptr, false, std::nullopt };
    }
    qsizetype failedLine = 0;
    std::optional<HiveKey> parsed = ParseHive(bytes, &failedLine);
    if (!parsed) {
        const QByteArray why = failedLine > 0 ? "is damaged at line " + QByteArray::number(failedLine)
                                              : QByteArray("is not UTF-8 text");
        return Unusable(path, why);
    }
    return { ERROR_SUCCESS, std::make_shared<const HiveKey>(std::move(*parsed)), false, std::nullopt };
}

} // namespace

LoadedHive LoadHive(const QString& hivePath)
{
    HiveCache& cache = Cache();
    QMutexLocker lock(&cache.mutex);
    std::optional<CachedHive>& entry = cache.entry;
    const bool samePath = entry && entry->path == hivePath;
    // Taken before the read, so that a change made while reading cannot pass for an old one.
    const qint64 now = NowNs();

    struct stat info {};
    if (samePath && entry->settled && ::stat(QFile::encodeName(hivePath).constData(), &info) == 0
        && Stamp::Of(info) == entry->stamp)
        return entry->loaded;

    QByteArray bytes;
    const FileStatus file = ReadRegularFile(hivePath, kMaxHiveBytes, bytes, &info);
    // Nothing to keep: no file, or one that may read at the next try.
    if (file == FileStatus::Missing || file == FileStatus::ReadFailed) {
        entry.reset();
        return Interpret(hivePath, file, bytes);
    }

    const Stamp stamp = Stamp::Of(info);
    // Equal bytes mean that the tree can be used again. For something that could not be read, an
    // equal stamp also keeps the same warning from being logged at each load.
    const bool seen = samePath && entry->file == file && (file == FileStatus::Ok ? entry->bytes == bytes : entry->stamp == stamp);
    LoadedHive loaded = seen ? entry->loaded : Interpret(hivePath, file, bytes);
    // Set even for a reused tree, because a chmod changes the permissions but not the bytes.
    if (file == FileStatus::Ok)
        loaded.mode = info.st_mode & 07777;
    // With the 3 s margin, a file changed at second 10 and read at second 12 is not settled (13 <=
    // 12 fails); read at second 13, it is.
    entry = CachedHive { hivePath, stamp, Nanoseconds(info.st_ctim) + kHiveSettledNs <= now, file, std::move(bytes), loaded };
    return loaded;
}

void RememberHive(const QString& hivePath, const QByteArray& text, HiveKey top, mode_t mode)
{
    HiveCache& cache = Cache();
    QMutexLocker lock(&cache.mutex);
    const qint64 now = NowNs();
    struct stat info {};
    // Without a stamp the entry could not be checked later, so it is dropped and the next load
    // reads the file.
    if (::stat(QFile::encodeName(hivePath).constData(), &info) != 0) {
        cache.entry.reset();
        return;
    }
    const LoadedHive loaded { ERROR_SUCCESS, std::make_shared<const HiveKey>(std::move(top)), false, mode };
    // A file written a moment ago is not settled, so the next loads still read it, but find its
    // bytes equal to `text` and skip the parse.
    cache.entry = CachedHive { hivePath, Stamp::Of(info), Nanoseconds(info.st_ctim) + kHiveSettledNs <= now,
                               FileStatus::Ok, text, loaded };
}
