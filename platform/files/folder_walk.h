#pragma once
// The folder search without windows: the files of a folder that match a list of patterns,
// all matches of the first pattern before those of the second, then, when recursive, the
// same for every folder below it, each folder's files before its subfolders.
//
// Names come in the order NTFS lists them (by name, letter case aside), since readdir's
// order is the hash or creation order of the file system. Only regular files count (also
// through a symbolic link); a folder is entered once however many links lead to it, so a
// link loop ends; a folder that cannot be read contributes nothing.

#include <QString>
#include <QStringList>

// What a walk tells its user, on the walking thread.
class IFolderWalkSink {
public:
    // Asked before each pattern, each file and each subfolder; true ends the walk.
    virtual bool IsWalkCancelled() = 0;
    // A folder is searched next: its path, ending in '/'.
    virtual void OnFolderEntered(const QString& folder) = 0;
    // A match, by its full path; false ends the walk.
    virtual bool OnFileFound(const QString& path) = 0;

protected:
    ~IFolderWalkSink() = default;
};

// `folder` as the search takes it: absolute (a relative one counts from the current
// directory, as the platform made full paths of what it found) and ending in '/'.
QString SearchFolderPrefix(const QString& folder);

// Walks `folder` (a SearchFolderPrefix) for `patterns`; false when the sink ended the walk.
bool WalkFolder(const QString& folder, const QStringList& patterns, bool recursive, IFolderWalkSink& sink);
