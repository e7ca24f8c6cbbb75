#pragma once
// Reading one stream of a compound file (the structured storage of OLE documents and saved
// filter graphs). Only reads: nothing here ever writes a file.

#include <QByteArray>
#include <QString>

enum class CompoundFileStatus {
    Ok,
    CannotOpen,       // missing or unreadable
    NotCompoundFile,  // no compound file signature, or a damaged one
    NoSuchStream,
    TooLarge,         // the stream is larger than the caller allows
    ReadFailed,
};

struct CompoundStream {
    CompoundFileStatus status = CompoundFileStatus::CannotOpen;
    QByteArray bytes;
};

// The whole stream `streamName` at the top level of the compound file at `path`.
CompoundStream ReadCompoundFileStream(const QString& path, const char* streamName, qint64 maxBytes);
