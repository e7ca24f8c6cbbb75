#include "ui/file_search.h"

#include "platform/files/folder_walk.h"
#include "platform/files/wildcard.h"
#include "ui/search_progress_dlg.h"

#include <exception>
#include <thread>

// Adds what the walk finds to the results, reports it to the dialog and stops at the limit
// or at a cancel. Runs on the walking thread.
class CFileSearch::CWalkSink final : public IFolderWalkSink {
public:
    CWalkSink(CFileSearch& search, CSearchProgressDlg* dialog) : m_search(search), m_dialog(dialog) { }

    bool IsWalkCancelled() override { return m_dialog && m_search.m_cancelled.load(std::memory_order_relaxed); }

    void OnFolderEntered(const QString& folder) override
    {
        if (!m_dialog)
            return;
        // "/" stays itself; any other folder is shown without its trailing '/'.
        QString shown = folder;
        while (shown.size() > 1 && shown.endsWith(u'/'))
            shown.chop(1);
        m_dialog->PostFolderChanged(shown);
    }

    bool OnFileFound(const QString& path) override
    {
        m_search.append(path);
        const int count = int(m_search.size());
        if (m_dialog)
            m_dialog->PostFoundCount(count);
        return m_search.m_maxResults < 1 || count < m_search.m_maxResults;
    }

private:
    CFileSearch& m_search;
    CSearchProgressDlg* m_dialog;
};

void CFileSearch::SetProgressDialog(UINT templateId, UINT countId, UINT folderId)
{
    m_templateId = templateId;
    m_countId = countId;
    m_folderId = folderId;
}

int CFileSearch::Search(const QString& folder, const QString& patterns, bool recursive)
{
    clear();
    const QStringList split = SplitPatterns(patterns);
    const QString prefix = SearchFolderPrefix(folder);
    if (!recursive || m_templateId == 0) {
        CWalkSink sink(*this, nullptr);
        WalkFolder(prefix, split, recursive, sink);
        return int(size());
    }

    m_cancelled = false;
    CSearchProgressDlg dialog(m_templateId, this);
    // The dialog is closed when the walk ends, however it ends: a worker that failed must
    // not leave the user in front of a search that no longer runs.
    std::thread worker([&]() {
        CWalkSink sink(*this, &dialog);
        try {
            WalkFolder(prefix, split, true, sink);
        } catch (const std::exception&) {
        }
        dialog.PostClose();
    });
    dialog.DoModal();
    // The dialog went away (the user's cancel or the walk's end): the worker stops at its
    // next look, if it still runs.
    m_cancelled = true;
    worker.join();
    m_cancelled = false;
    return int(size());
}
