// The bar's ways to a file: the open dialog, the folder search that fills the recent-file
// list, and its stored state for the life of the process.

#include "panel/open_file_filter.h"
#include "panel/panel_bindings.h"
#include "panel/player_bar.h"
#include "panel/player_view.h"
#include "panel/wait_cursor.h"
#include "res/resource_ids.h"
#include "res/strings.h"
#include "ui/file_search.h"
#include "ui/folder_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>

namespace {

// String table: the video filter pairs, the "All Files" pair, the folder prompt.
constexpr UINT IDS_VIDEO_FILTER = 50;
constexpr UINT IDS_ALL_FILES_FILTER = 53;
constexpr UINT IDS_FIND_PROMPT = 600;

// What the camcorders, cameras and phones of old and of today write, old ones first.
const QString kSearchPattern = QStringLiteral(
    "*.avi;*.mpg;*.mpeg;*.mp4;*.mov;*.m4v;*.mkv;*.webm;*.mts;*.m2ts;*.ts;*.wmv;*.asf;*.flv;*.dv;*.vob;*.3gp;*.mxf");

// Shared by every bar for the life of the process.
QString& LastSearchFolder()
{
    static QString folder;
    return folder;
}

// Redrawing of a control is off while the object lives.
class CNoRedraw {
public:
    explicit CNoRedraw(QWidget* control) : m_control(control) { m_control->setUpdatesEnabled(false); }
    ~CNoRedraw() { m_control->setUpdatesEnabled(true); }
    CNoRedraw(const CNoRedraw&) = delete;
    CNoRedraw& operator=(const CNoRedraw&) = delete;

private:
    QWidget* m_control;
};

} // namespace

void CPlayerBar::OnOpen()
{
    if (!m_view)
        return;
    const QString filter = LoadString(IDS_VIDEO_FILTER) + LoadString(IDS_ALL_FILES_FILTER) + u'|';
    const QString current = m_recent.Box() ? m_recent.Box()->currentText().trimmed() : QString();
    // Owned by the top-level window, so that its keys are its own and not the bar's commands.
    QFileDialog dialog(window());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("avi"));
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (const int index = FilterIndexOf(filter, current); index > 0)
        dialog.selectNameFilter(filters.value(index - 1));
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_view->OpenFile(dialog.selectedFiles().first());
    FocusControl(IDC_RECENT_FILES);
}

void CPlayerBar::OnFind()
{
    QString& folder = LastSearchFolder();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    CFolderDialog dialog(this, folder, IDS_FIND_PROMPT);
    dialog.m_extraFlags = BIF_NONEWFOLDERBUTTON;
    if (dialog.DoModal() != IDOK)
        return;
    folder = dialog.GetFolderPath();
    if (SearchAndFill(folder)) {
        OpenCurrent();
        FocusControl(IDC_RECENT_FILES);
    }
}

bool CPlayerBar::SearchAndFill(const QString& folder)
{
    QComboBox* box = m_recent.Box();
    if (!box)
        return false;
    CWaitCursor wait;
    CFileSearch search;
    search.SetProgressDialog(IDD_SEARCH_PROGRESS, IDC_FOUND_COUNT, IDC_SEARCH_FOLDER);
    search.m_maxResults = m_recent.MaxEntries();
    if (search.Search(folder, kSearchPattern, true) == 0)
        return false;
    CNoRedraw noRedraw(box);
    if (ReadSetting(GetBinding(kCookieMRUReplace)).AsBool())
        box->clear();
    for (qsizetype i = search.size() - 1; i >= 0; --i)
        AddRecent(search[i]);
    return true;
}
