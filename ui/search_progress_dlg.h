#pragma once
// The progress dialog of a threaded file search: the folder being searched (shortened in
// the middle when it is long), the number of files found, and Cancel. The worker reports
// through posted calls and never waits for the user-interface thread; reports that come
// faster than the dialog shows them are merged, so the dialog shows the latest.

#include "ui/dialog.h"

#include <QMutex>

#include <atomic>

class CFileSearch;

class CSearchProgressDlg : public CDialog {
    Q_OBJECT

public:
    // No parent window: the search runs it modally for the whole application.
    CSearchProgressDlg(UINT templateId, CFileSearch* search);

    // From the worker.
    void PostFoundCount(int count);
    void PostFolderChanged(const QString& folder);
    // Ends the dialog as Cancel does; reaches it also before its window is shown.
    void PostClose();

protected:
    bool OnInitDialog() override;
    // The arrow over the dialog while its caller shows the wait cursor: Cancel is for use.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnFoundCount();
    void OnFolderChanged();

    CFileSearch* m_search;
    QMutex m_lock;
    QString m_currentFolder; // guarded by m_lock
    std::atomic<int> m_count { 0 };
    std::atomic<bool> m_countPosted { false };
    std::atomic<bool> m_folderPosted { false };
    bool m_arrowShown = false;
};
