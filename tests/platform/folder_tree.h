#pragma once
// Folder trees for the search tests, made in a temporary folder: files, symbolic links,
// folders nobody may read, and a guard that makes "nobody" include this process, which
// runs as root on the build machines.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// Paths in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class CFolderTree {
public:
    CFolderTree() { EXPECT_TRUE(m_root.isValid()); }
    ~CFolderTree()
    {
        // A folder without permissions would outlive the temporary folder.
        for (const QString& locked : m_locked)
            QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString Root() const { return m_root.path(); }
    QString Path(const QString& relative) const { return m_root.filePath(relative); }

    // A file, and the folders on its way.
    QString File(const QString& relative, const QByteArray& content = "x") const
    {
        const QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
        file.write(content);
        return path;
    }
    void Folder(const QString& relative) const { QDir().mkpath(Path(relative)); }
    void Link(const QString& relative, const QString& target) const
    {
        QDir().mkpath(QFileInfo(Path(relative)).path());
        EXPECT_EQ(::symlink(target.toLocal8Bit().constData(), Path(relative).toLocal8Bit().constData()), 0);
    }
    // A folder that cannot be read, with a file in it that would match.
    void LockedFolder(const QString& relative)
    {
        File(relative + QStringLiteral("/hidden.avi"));
        m_locked.append(Path(relative));
        QFile::setPermissions(Path(relative), {});
    }

private:
    QTemporaryDir m_root;
    QStringList m_locked;
};

// While it lives, the calling thread (and every thread it starts) is held to the file
// permissions even when it runs as root: the capabilities that override them are off.
class CHeldToPermissions {
public:
    CHeldToPermissions() { Set(false); }
    ~CHeldToPermissions() { Set(true); }
    CHeldToPermissions(const CHeldToPermissions&) = delete;
    CHeldToPermissions& operator=(const CHeldToPermissions&) = delete;

private:
    static void Set(bool on)
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct data[2] {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        constexpr unsigned overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective = on ? data[0].effective | (data[0].permitted & overrides) : data[0].effective & ~overrides;
        ::syscall(SYS_capset, &header, data);
    }
};
