/*
 * Walks a folder, and on request the folders below it, handing matching files to a sink. Each
 * folder is opened, checked against the set of those already entered, read completely and sorted;
 * its files are reported before its subfolders are descended into. Paths run in two forms side by
 * side: raw bytes for the system calls and a QString for the sink. A cancel or refusal from the
 * sink unwinds the whole recursion as false.
 */
#include "platform/files/folder_walk.h"

#include "platform/files/wildcard.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name keeps the bytes found on disk; `folder` is also true for a link that leads to a folder.
struct CEntry {
    std::string name;
    bool folder;
};

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// NTFS's order: names compared upper-cased; two names that differ only in case (possible
// here) by their bytes.
bool ListedBefore(const CEntry& a, const CEntry& b)
{
    // Unsigned, so that bytes above 0x7F, as in UTF-8 names, sort after ASCII and not before it.
    const auto upper = [](char c) { return static_cast<unsigned char>(AsciiUpper(c)); };
    const bool less = std::ranges::lexicographical_compare(a.name, b.name, {}, upper, upper);
    // When neither name comes before the other they differ at most in case, and the bytes decide:
    // "A.avi" is listed before "a.avi".
    if (less || std::ranges::lexicographical_compare(b.name, a.name, {}, upper, upper))
        return less;
    return a.name < b.name;
}

// An open folder, closed with the object.
class CFolderHandle {
public:
    explicit CFolderHandle(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~CFolderHandle()
    {
        // Once fdopendir has succeeded the stream owns the descriptor, so closing both would close
        // it twice.
        if (m_dir)
            ::closedir(m_dir);
        else if (m_fd >= 0)
            ::close(m_fd);
    }
    CFolderHandle(const CFolderHandle&) = delete;
    CFolderHandle& operator=(const CFolderHandle&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The folder's identity on its device; false when it cannot be asked.
    bool Identity(std::pair<dev_t, ino_t>& identity) const
    {
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            return false;
        identity = { info.st_dev, info.st_ino };
        return true;
    }

    // The files and folders in it, without "." and ".."; other kinds of entries (devices,
    // pipes, broken links) are left out.
    std::vector<CEntry> Read()
    {
        // Call once per handle: a second call would replace `m_dir` and lose the first stream.
        std::vector<CEntry> entries;
        m_dir = ::fdopendir(m_fd);
        if (!m_dir)
            return entries;
        while (const dirent* entry = ::readdir(m_dir)) {
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            unsigned char type = entry->d_type;
            // Links are followed to what they point at, and entries whose type the file system
            // does not report are looked up.
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat info {};
                if (::fstatat(m_fd, entry->d_name, &info, 0) != 0)
                    continue;
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            if (type == DT_DIR || type == DT_REG)
                entries.push_back({ std::string(name), type == DT_DIR });
        }
        std::ranges::sort(entries, ListedBefore);
        return entries;
    }

private:
    int m_fd;
    DIR* m_dir = nullptr;
};

class CFolderWalk {
public:
    CFolderWalk(const QStringList& patterns, bool recursive, IFolderWalkSink& sink) : m_recursive(recursive), m_sink(sink)
    {
        for (const QString& pattern : patterns)
            m_patterns.emplace_back(pattern);
    }

    bool Walk(const QString& folder)
    {
        const std::string path = QFile::encodeName(folder).toStdString();
        CFolderHandle handle(path);
        // A start folder that cannot be opened is still announced, and the walk counts as
        // completed with no files.
        if (!Enter(handle)) {
            m_sink.OnFolderEntered(folder);
            return true;
        }
        return Search(handle, path, folder);
    }

private:
    // False for a folder that cannot be read or was entered before.
    bool Enter(const CFolderHandle& handle)
    {
        std::pair<dev_t, ino_t> identity;
        // The insert both records the folder and tells whether it was new, which stops a link to a
        // parent folder from looping for ever.
        return handle.IsOpen() && handle.Identity(identity) && m_entered.insert(identity).second;
    }

    bool Search(CFolderHandle& handle, const std::string& path, const QString& folder)
    {
        m_sink.OnFolderEntered(folder);
        const std::vector<CEntry> entries = handle.Read();
        // Patterns are the outer loop, so a folder's results come grouped by pattern, and a file
        // matching two patterns is reported twice.
        for (const CWildcard& pattern : m_patterns) {
            if (m_sink.IsWalkCancelled())
                return false;
            for (const CEntry& entry : entries) {
                if (entry.folder || !pattern.Matches(entry.name))
                    continue;
                if (m_sink.IsWalkCancelled() || !m_sink.OnFileFound(folder + QFile::decodeName(entry.name.c_str())))
                    return false;
            }
        }
        if (!m_recursive)
            return true;
        for (const CEntry& entry : entries) {
            if (!entry.folder)
                continue;
            if (m_sink.IsWalkCancelled())
                return false;
            // Relies on `path` ending in a slash, as SearchFolderPrefix provides.
            const std::string subPath = path + entry.name + '/';
            CFolderHandle sub(subPath);
            // An unreadable or repeated subfolder is passed over without being announced.
            if (Enter(sub) && !Search(sub, subPath, folder + QFile::decodeName(entry.name.c_str()) + u'/'))
                return false;
        }
        return true;
    }

    std::vector<CWildcard> m_patterns;
    bool m_recursive;
    IFolderWalkSink& m_sink;
    std::set<std::pair<dev_t, ino_t>> m_entered;
};

} // namespace

QString SearchFolderPrefix(const QString& folder)
{
    // A relative "clips" under "/media" becomes "/media/clips/"; "/" stays as it is.
    QString prefix = QDir::isAbsolutePath(folder) ? folder : QDir::current().absoluteFilePath(folder);
    if (!prefix.endsWith(u'/'))
        prefix += u'/';
    return prefix;
}

bool WalkFolder(const QString& folder, const QStringList& patterns, bool recursive, IFolderWalkSink& sink)
{
    // A fresh object for each walk starts with an empty set of entered folders.
    return CFolderWalk(patterns, recursive, sink).Walk(folder);
}
