#pragma once
// The search for files behind the Find command: the full paths of the files in a folder
// (and, recursively, in every folder below it) that match a list of wildcard patterns, in
// the order found. A recursive search with a progress dialog runs on a worker thread while
// the dialog shows the folder and the count and lets the user cancel; what was found until
// then stays. One search at a time; the results stay until the next one.

#include "platform/types.h"

#include <QStringList>

#include <atomic>

class CFileSearch : public QStringList {
public:
    // Template 0 searches without a dialog, on the calling thread, without cancelling.
    void SetProgressDialog(UINT templateId, UINT countId, UINT folderId);
    UINT CountControl() const { return m_countId; }
    UINT FolderControl() const { return m_folderId; }

    // `patterns` separated by ';'. Returns the number of results.
    int Search(const QString& folder, const QString& patterns, bool recursive);

    // Most results, 0 for no limit.
    int m_maxResults = 0;

private:
    class CWalkSink;

    UINT m_templateId = 0;
    UINT m_countId = 0;
    UINT m_folderId = 0;
    // Polled before every directory entry: an atomic and not an event, which would cost
    // the worker a system call each time.
    std::atomic<bool> m_cancelled { false };
};
