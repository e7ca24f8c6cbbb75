// The folder picker, answered as a user answers it: it opens at the initial folder with the
// prompt as its caption, offers no new folder, and gives the folder typed or nothing.

#include "platform/locale/locale.h"
#include "platform/win32_dialogs.h"
#include "tests/platform/folder_tree.h"
#include "tests/ui/ui_test_support.h"
#include "ui/folder_dialog.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The string id of the prompt. The tests below compare the caption with its English and its German
// text.
constexpr UINT kPrompt = 600;

// Runs `answer` on the folder picker once it is up.
void WhenPickerShows(std::function<void(QFileDialog*)> answer)
{
    // DoModal blocks, so the answer has to be queued before it: the timer fires only once an event
    // loop runs. The function object is copied into the timer's lambda because this function has
    // returned by then, while locals it captured by reference must live until DoModal returns.
    QTimer::singleShot(0, [answer]() {
        QFileDialog* dialog = nullptr;
        // Up to 500 waits of 10 ms give the picker about five seconds to become the active modal
        // widget. After that the answer is dropped without a failure here.
        for (int tries = 0; tries < 500 && !dialog; ++tries) {
            dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                QTest::qWait(10);
        }
        if (dialog)
            answer(dialog);
    });
}

TEST(FolderDialog, OpensAtTheFolderAndGivesTheOneTypedIn)
{
    CFolderTree tree;
    tree.Folder("start/chosen one");
    QWidget owner;
    ShowActive(&owner);
    CFolderDialog picker(&owner, tree.Path("start"), kPrompt);
    picker.m_extraFlags = BIF_NONEWFOLDERBUTTON;
    QString caption;
    QString opened;
    // Starts as true so that the check at the end fails if the answer never ran.
    bool newFolderOffered = true;
    WhenPickerShows([&](QFileDialog* dialog) {
        caption = dialog->windowTitle();
        opened = dialog->directory().absolutePath();
        auto* newFolder = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
        // A missing button and a disabled one both count as not offered.
        newFolderOffered = newFolder && newFolder->isEnabled();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Selecting first makes the typed name replace whatever the field holds. The name is
        // relative, so "chosen one" typed in "start" has to come back as "start/chosen one".
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("chosen one"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(picker.GetFolderPath(), tree.Path("start/chosen one"));
    EXPECT_EQ(caption, QStringLiteral("Please select the folder to be searched for video files."));
    EXPECT_EQ(opened, tree.Path("start"));
    EXPECT_FALSE(newFolderOffered);
}

TEST(FolderDialog, EscapeLeavesTheFolderAsItWas)
{
    CFolderTree tree;
    CFolderDialog picker(nullptr, tree.Root(), kPrompt);
    WhenPickerShows([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    EXPECT_EQ(picker.DoModal(), IDCANCEL);
    EXPECT_EQ(picker.GetFolderPath(), tree.Root());
}

TEST(FolderDialog, ThePromptIsGerman)
{
    SetThreadLocale(kLcidGermanGermany);
    CFolderDialog picker(nullptr, QString(), kPrompt);
    QString caption;
    WhenPickerShows([&](QFileDialog* dialog) {
        caption = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    picker.DoModal();
    // Put back before the check, so that later tests on this thread find English again whatever
    // the caption was.
    SetThreadLocale(kLcidEnglishUs);
    EXPECT_EQ(caption, QStringLiteral("Bitte wählen Sie den Ordner, der nach Videodateien durchsucht werden soll."));
}

} // namespace
