/*
 * Shows a file search's progress from values that its worker thread leaves behind. Each Post
 * method stores the newest value and queues a call to the dialog's thread, unless one is already
 * waiting; the queued method clears the flag, reads the value and sets the label.
 */
#include "ui/search_progress_dlg.h"

#include "platform/win32_dialogs.h"
#include "ui/file_search.h"

#include <QApplication>
#include <QLabel>
#include <QMutexLocker>

CSearchProgressDlg::CSearchProgressDlg(UINT templateId, CFileSearch* search) : CDialog(templateId), m_search(search) { }

bool CSearchProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* count = qobject_cast<QLabel*>(GetDlgItem(m_search->CountControl())))
        count->setText(QString::number(0));
    return true;
}

void CSearchProgressDlg::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    // Override cursors form a stack, so each push needs exactly one pop; m_arrowShown keeps
    // repeated show or hide events from unbalancing it.
    if (!m_arrowShown)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    m_arrowShown = true;
}

void CSearchProgressDlg::hideEvent(QHideEvent* event)
{
    if (m_arrowShown)
        QApplication::restoreOverrideCursor();
    m_arrowShown = false;
    CDialog::hideEvent(event);
}

void CSearchProgressDlg::PostFoundCount(int count)
{
    // Stored before the flag is tested, so a call already waiting picks up the new value. Counts
    // 5, 6 and 7 posted before the dialog's thread runs cause one call, which shows 7.
    m_count.store(count, std::memory_order_relaxed);
    if (!m_countPosted.exchange(true))
        QMetaObject::invokeMethod(this, &CSearchProgressDlg::OnFoundCount, Qt::QueuedConnection);
}

void CSearchProgressDlg::PostFolderChanged(const QString& folder)
{
    {
        QMutexLocker lock(&m_lock);
        m_currentFolder = folder;
    }
    if (!m_folderPosted.exchange(true))
        QMetaObject::invokeMethod(this, &CSearchProgressDlg::OnFolderChanged, Qt::QueuedConnection);
}

void CSearchProgressDlg::PostClose()
{
    QMetaObject::invokeMethod(this, [this]() { OnCommand(IDCANCEL, CN_COMMAND, nullptr); }, Qt::QueuedConnection);
}

void CSearchProgressDlg::OnFoundCount()
{
    // Cleared before reading (and ordered after the worker's store by the exchange), so that
    // a count stored meanwhile is posted again.
    m_countPosted.exchange(false);
    if (auto* count = qobject_cast<QLabel*>(GetDlgItem(m_search->CountControl())))
        count->setText(QString::number(m_count.load(std::memory_order_relaxed)));
}

// A long path loses its middle to an ellipsis, so that its start and its last folder show.
void CSearchProgressDlg::OnFolderChanged()
{
    m_folderPosted.exchange(false);
    QString current;
    {
        // Held only for the copy, so the worker does not wait while the text is measured and
        // drawn.
        QMutexLocker lock(&m_lock);
        current = m_currentFolder;
    }
    if (auto* folder = qobject_cast<QLabel*>(GetDlgItem(m_search->FolderControl())))
        folder->setText(folder->fontMetrics().elidedText(current, Qt::ElideMiddle, folder->width()));
}
