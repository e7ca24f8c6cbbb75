#pragma once
// Opening the files the user gives us: only regular files (links resolved) are read, and no
// read goes beyond a size the caller sets. A FIFO would block the open for ever and a device
// such as /dev/zero never ends.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

enum class FileStatus {
    Ok,
    Missing,
    Denied,
    NotAFile,   // a folder, FIFO, socket or device, or a link to one
    TooLarge,
    ReadFailed,
};

// Whether `path` names a regular file that this process may read.
FileStatus CheckRegularFile(const QString& path);

// The whole file into `bytes`, when it is a regular file of at most `maxBytes` bytes;
// `bytes` is empty otherwise. `info`, when given, receives the status of what was looked at
// (the file read, or the thing that is not a file), for callers that keep what they read.
FileStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, struct stat* info = nullptr);

// Throws the CComException the user sees for a failed status: for a missing, unreadable or
// unread file with `cannotOpen` as the cause, for anything but a file "<path> is not a file.".
// TooLarge is the caller's to word.
[[noreturn]] void ThrowFileFailure(FileStatus status, const QString& path, const QString& cannotOpen);
