// The threaded folder search behind its progress dialog, over real folder trees: the files
// and their order, the result limit, a cancel, and what the dialog shows meanwhile.

#include "platform/win32_dialogs.h"
#include "res/resource_ids.h"
#include "tests/platform/folder_tree.h"
#include "tests/ui/ui_test_support.h"
#include "ui/file_search.h"
#include "ui/search_progress_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <thread>

namespace {

constexpr char kPatterns[] = "*.avi;*.mpg;*.mp4";

QString Name(int folder, int file, const char* extension)
{
    return QStringLiteral("d%1/f%2%3").arg(folder, 2, 10, QChar(u'0')).arg(file, 3, 10, QChar(u'0')).arg(QLatin1String(extension));
}

// 50 folders of 100 files: .avi, .MPG, .Mp4 and .txt in turn; one folder holds a link back
// to the root, one cannot be read. Expected() lists, folder by folder, the .avi files,
// then the .MPG, then the .Mp4.
class FileSearchTree : public ::testing::Test {
protected:
    static constexpr int kFolders = 50;
    static constexpr int kFiles = 100;
    static constexpr int kLocked = 13;
    static constexpr const char* kExtensions[] = { ".avi", ".MPG", ".Mp4", ".txt" };

    void SetUp() override
    {
        for (int folder = 0; folder < kFolders; ++folder) {
            for (int file = 0; file < kFiles; ++file)
                m_tree.File(Name(folder, file, kExtensions[file % 4]));
        }
        m_tree.Link("d07/back", "..");
        m_tree.LockedFolder(QStringLiteral("d%1").arg(kLocked));
    }

    QStringList Expected() const
    {
        QStringList paths;
        for (int folder = 0; folder < kFolders; ++folder) {
            for (int kind = 0; kind < 3 && folder != kLocked; ++kind) {
                for (int file = kind; file < kFiles; file += 4)
                    paths.append(m_tree.Path(Name(folder, file, kExtensions[kind])));
            }
        }
        return paths;
    }

    // A search as the Find command runs it.
    struct CThreadedSearch : CFileSearch {
        CThreadedSearch() { SetProgressDialog(IDD_SEARCH_PROGRESS, IDC_FOUND_COUNT, IDC_SEARCH_FOLDER); }
    };

    CFolderTree m_tree;
    CHeldToPermissions m_held;
};

TEST_F(FileSearchTree, EveryMatchComesInFolderOrderWithTheDialogOrWithout)
{
    CThreadedSearch threaded;
    EXPECT_EQ(threaded.Search(m_tree.Root(), kPatterns, true), 3675);
    EXPECT_EQ(threaded, Expected());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    CFileSearch plain;
    EXPECT_EQ(plain.Search(m_tree.Root() + u'/', kPatterns, true), 3675);
    EXPECT_EQ(plain, threaded);
}

TEST_F(FileSearchTree, TheLimitEndsTheSearchAtItsCount)
{
    CThreadedSearch search;
    search.m_maxResults = 25;
    EXPECT_EQ(search.Search(m_tree.Root(), kPatterns, true), 25);
    EXPECT_EQ(search, Expected().mid(0, 25));
}

TEST_F(FileSearchTree, CancelKeepsWhatWasFound)
{
    const QStringList expected = Expected();
    // The worker may finish before the click lands; then the user had nothing to cancel.
    for (int attempt = 0; attempt < 5; ++attempt) {
        CThreadedSearch search;
        int shownAtCancel = -1;
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&]() {
            auto* dialog = qobject_cast<CSearchProgressDlg*>(QApplication::activeModalWidget());
            auto* count = dialog ? qobject_cast<QLabel*>(dialog->GetDlgItem(IDC_FOUND_COUNT)) : nullptr;
            if (!count || count->text() == QStringLiteral("0") || shownAtCancel >= 0)
                return;
            shownAtCancel = count->text().toInt();
            QTest::mouseClick(dialog->GetDlgItem(IDCANCEL), Qt::LeftButton);
        });
        cancel.start(0);
        const int found = search.Search(m_tree.Root(), kPatterns, true);
        // However far the worker got before it saw the cancel, what it found is the start
        // of the whole list.
        ASSERT_EQ(search, expected.mid(0, found));
        if (shownAtCancel >= 1 && found < expected.size()) {
            EXPECT_GE(found, shownAtCancel);
            return;
        }
    }
    FAIL() << "no cancel landed before the search ended";
}

TEST(SearchProgressDialog, ShowsTheLatestCountAndFolderAndClosesWhenAskedBeforeItRuns)
{
    CFileSearch search;
    search.SetProgressDialog(IDD_SEARCH_PROGRESS, IDC_FOUND_COUNT, IDC_SEARCH_FOLDER);
    CSearchProgressDlg dialog(IDD_SEARCH_PROGRESS, &search);
    ASSERT_TRUE(dialog.Create());
    auto* count = qobject_cast<QLabel*>(dialog.GetDlgItem(IDC_FOUND_COUNT));
    auto* folder = qobject_cast<QLabel*>(dialog.GetDlgItem(IDC_SEARCH_FOLDER));
    ASSERT_TRUE(count && folder);
    EXPECT_EQ(count->text(), QStringLiteral("0"));

    const QString longFolder = QStringLiteral("/media/camcorder/") + QString(200, u'x') + QStringLiteral("/Sprung 2024");
    std::thread worker([&]() {
        for (int found = 1; found <= 1000; ++found)
            dialog.PostFoundCount(found);
        dialog.PostFolderChanged(longFolder);
        dialog.PostClose();
    });
    worker.join();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(count->text(), QStringLiteral("1000"));
    EXPECT_TRUE(folder->text().startsWith(QStringLiteral("/media/"))) << qPrintable(folder->text());
    EXPECT_TRUE(folder->text().endsWith(QStringLiteral("Sprung 2024"))) << qPrintable(folder->text());
    EXPECT_TRUE(folder->text().contains(QChar(0x2026))) << qPrintable(folder->text());
    EXPECT_LE(folder->fontMetrics().horizontalAdvance(folder->text()), folder->width());
}

} // namespace
