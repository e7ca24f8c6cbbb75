#pragma once
// Reading a file of ours (settings, timelines, saved graphs) from a path the user controls:
// only a regular file is opened, links resolved, and no read goes beyond a cap the caller
// sets. A FIFO would block the open for good and a device such as /dev/zero never ends.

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

// The whole of `path` into `bytes` when it is a regular file of at most `maxBytes` bytes;
// `bytes` is empty otherwise. `info`, when given, receives the status of what was looked at
// (the file read, or the thing that is not a file), for callers that keep what they read.
FileStatus ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, struct stat* info = nullptr);
