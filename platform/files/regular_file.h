#pragma once
// Opening the files the user gives us: only regular files (links resolved) are read, and no
// read goes beyond a size the caller sets. A FIFO would block the open for ever and a device
// such as /dev/zero never ends.

#include <QByteArray>
#include <QString>

enum class FileStatus {
    Ok,
    Missing,
    Denied,
    NotAFile,   // a folder, FIFO, socket or device
    TooLarge,
    ReadFailed,
};

// Whether `path` names a regular file that this process may read.
FileStatus CheckRegularFile(const QString& path);

// The whole file into `bytes`, when it is a regular file of at most `maxBytes` bytes.
FileStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes);

// Throws the CComException the user sees for a failed status: for a missing, unreadable or
// unread file with `cannotOpen` as the cause, for anything but a file "<path> is not a file.".
// TooLarge is the caller's to word.
[[noreturn]] void ThrowFileFailure(FileStatus status, const QString& path, const QString& cannotOpen);
