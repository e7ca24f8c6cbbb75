// The recent-file list and the ways to a file, through the bar's real widgets: files that
// fail, the list across a restart of the bar (through the hive file), the box's keys, the
// open dialog, and the folder search that fills the list.

#include "platform/profile/app_profile.h"
#include "settings/setting_keys.h"
#include "tests/graph/hidden_plugins.h"
#include "tests/panel/panel_fixture.h"
#include "tests/platform/folder_tree.h"
#include "ui/menu_button.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>

#include <functional>
#include <vector>

namespace {

// Runs `answer` on the modal window of type `Window` once it is up.
template <typename Window>
void WhenModal(std::function<void(Window*)> answer)
{
    // The zero timer fires once an event loop runs, which is the nested loop of the window the
    // test opens next. So WhenModal() has to come before the call that opens the window, and that
    // call returns after `answer` has closed it. `answer` is copied into the timer's lambda
    // because this function has ended by then.
    QTimer::singleShot(0, [answer]() {
        Window* window = nullptr;
        // CPanelHost is itself application modal, so activeModalWidget() can return the host
        // before the awaited window is up. The cast passes over it and the wait goes on.
        WaitFor([&]() { return (window = qobject_cast<Window*>(QApplication::activeModalWidget())) != nullptr; });
        if (window)
            answer(window);
    });
}

// Types `text` into a file dialog's name field and presses Enter, as a user does.
void TypeIntoFileDialog(QFileDialog* dialog, const QString& text)
{
    // setFocus() takes effect at once in the active window, so the dialog is activated first.
    QApplication::setActiveWindow(dialog);
    // This is the object name of the line edit in Qt's own file dialog; a native dialog would have
    // no such child.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    name->setFocus();
    // Selects the name the dialog proposes, so that the typed text replaces it.
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, text);
    QTest::keyClick(name, Qt::Key_Return);
}

// One panel over the real hive file; each test uses a recent-file section of its own.
class PanelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppRegistryKey(QStringLiteral("Harlo Quendel GmbH"), QStringLiteral("Brantlow"));
        ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
        // Fifty frames leave room for the seek to frame 25 in the reload test.
        request.frames = 50;
        request.audio = false;
        m_source = TestClip(request);
        ASSERT_FALSE(m_source.isEmpty());
    }
    void TearDown() override
    {
        // The panel goes before the settings change back, so no bar of this test sees the change.
        m_host.reset();
        // These two settings outlive the test. The folder search test sets them to false and 4,
        // which would change what later tests in the process find in the list.
        SettingKeys::MRUReplace.Set(true);
        SettingKeys::MaxMRU.Set(LONG(25));
        // A cursor left by a test that failed halfway would also fail the null checks of later
        // tests.
        QApplication::restoreOverrideCursor();
    }

    // A player number no other test of the process used: a recent-file section of its own.
    static int NewPlayer()
    {
        // Players 1 and 2 are those of a normal panel, so the count starts at 3.
        static int next = 3;
        return next++;
    }
    // The default argument is evaluated at every call, so a call without a number starts with a
    // new section. A test that restarts the bar over the same list must pass the same number both
    // times.
    void StartPanel(int player = NewPlayer())
    {
        m_host = std::make_unique<CPanelHost>();
        // The host keeps its panels in a std::list, so this pointer holds while others are added.
        // It dangles once m_host is reset; View() and Bar() may be used again after the next
        // StartPanel().
        m_panel = &m_host->AddPanel(player);
        ShowActive(m_host.get());
    }
    CPlayerView& View() { return *m_panel->view; }
    CPlayerBar& Bar() { return *m_panel->bar; }
    QComboBox* Box() { return qobject_cast<QComboBox*>(Bar().GetDlgItem(IDC_RECENT_FILES)); }
    QStringList RecentFiles()
    {
        QStringList entries;
        for (int i = 0; i < Box()->count(); ++i)
            entries.append(Box()->itemText(i));
        return entries;
    }
    void Click(UINT id) { QTest::mouseClick(Bar().GetDlgItem(id), Qt::LeftButton); }
    void FocusBox()
    {
        // The line edit of an editable combo box passes its focus on to the box. hasFocus() on the
        // edit follows that link, while the focus widget itself is the box, which is what
        // FocusIsInBox() compares with.
        Box()->setFocus();
        ASSERT_TRUE(Box()->lineEdit()->hasFocus());
    }
    // Where the focus is in the panel's window, also while a dialog that just closed still
    // has the offscreen platform's activation.
    bool FocusIsInBox() { return m_host->focusWidget() == Box(); }
    // A key where the window system sends it: to the focus widget.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    // A playable copy of the test clip, named `name`.
    QString Clip(const QString& name)
    {
        const QString path = m_tree.File(name);
        // QFile::copy() refuses to overwrite, so a file already at the path has to go first. The
        // content stays MP4 whatever the ending, so names such as jump.MPG or e.webm still play.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(m_source, path));
        return path;
    }

    CFolderTree m_tree;
    QString m_source;
    std::unique_ptr<CPanelHost> m_host;
    CPanelHost::CPanel* m_panel = nullptr;
};

// One way for a file to fail. `make` runs in the test body, where the fixture's folder exists, and
// returns the path of the file to pick.
struct FailureRow {
    const char* name;
    std::function<QString(CFolderTree&)> make;
    const char* reason; // a part of the message the user sees
};

class PanelFileFailure : public PanelFiles, public ::testing::WithParamInterface<FailureRow> { };

TEST_P(PanelFileFailure, IsReportedAndLeavesTheListAndTheRateIsNormalAgain)
{
    StartPanel();
    const QString good = Clip(QStringLiteral("good.mp4"));
    ASSERT_TRUE(View().OpenFile(good));
    // With half speed set here, the empty rate text at the end shows a reset and not just the
    // state at the start.
    View().SetRateAndShow(0.5);
    const QString failing = GetParam().make(m_tree);
    // The caps name MPEG-4 video as in the AVI clip. The good file is H.264, a different type, and
    // still opens. The object stays alive to the end of the test because the decoders have to be
    // missing when the file is picked.
    CHiddenDecoders hidden("video/mpeg, mpegversion=(int)4, systemstream=(boolean)false");
    // An added entry goes to the top, and one already listed moves there. Adding the failing file
    // and then the good one puts the failing one second, one Down key below the entry shown.
    Bar().AddRecent(failing);
    Bar().AddRecent(good);
    ASSERT_EQ(RecentFiles(), QStringList({ good, failing }));

    QString message;
    // Set up before the key press, since the message box opens inside the handling of that key.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    FocusBox();
    Key(Qt::Key_Down); // picks the failing file
    EXPECT_TRUE(message.contains(QString::fromLatin1(GetParam().reason))) << qPrintable(message);
    EXPECT_EQ(RecentFiles(), QStringList({ good }));
    EXPECT_FALSE(View().HasMedia());
    EXPECT_EQ(Bar().RateButton()->text(), QString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, PanelFileFailure, ::testing::Values(
    FailureRow { "NotMedia", [](CFolderTree& tree) { return tree.File("notes.mp4", "not a video"); }, "Code: 0x" },
    FailureRow { "MissingDecoder", [](CFolderTree&) {
        // Without the sound track the video decoder is the one thing missing, so the message is
        // about that alone.
        ClipRequest videoOnly = DefaultClip(ClipFormat::AviMpeg4Mp2);
        videoOnly.audio = false;
        return TestClip(videoOnly);
    }, "Install the package gstreamer1.0-libav" }
), [](const ::testing::TestParamInfo<FailureRow>& row) { return std::string(row.param.name); });

TEST_F(PanelFiles, TheListSurvivesARestartOfTheBarThroughTheHiveFile)
{
    // Taken up front, because both panels of this test must use the same section.
    const int player = NewPlayer();
    StartPanel(player);
    const QString first = Clip(QStringLiteral("first.mp4"));
    const QString second = Clip(QStringLiteral("second.MP4"));
    ASSERT_TRUE(View().OpenFile(first));
    ASSERT_TRUE(View().OpenFile(second));
    ASSERT_TRUE(View().OpenFile(first)); // moves to the top, once
    EXPECT_EQ(RecentFiles(), QStringList({ first, second }));
    // The bar is gone before the save, so the file holds the list as the bar left it.
    m_host.reset();
    ASSERT_TRUE(GetSettings()->Save());

    CSettings fromFile;
    QStringList names;
    const QString section = SettingKeys::RecentFilesSection(player);
    // The value names are the paths and the data is the place in the list, counted from 1: `first`
    // has 1 and `second` has 2.
    fromFile.EnumValueNames(section, names);
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(fromFile.Get(section, first, {}).AsLong(), 1);
    EXPECT_EQ(fromFile.Get(section, second, {}).AsLong(), 2);

    StartPanel(player);
    EXPECT_EQ(RecentFiles(), QStringList({ first, second }));
    EXPECT_EQ(Box()->currentText(), first);
}

TEST_F(PanelFiles, AStoredListLoadsWithoutItsGapsAndPlacesBeyondTheMost)
{
    const int player = NewPlayer();
    {
        CSettings toFile;
        // Places 1, 3, 7 and 8 close up to a, c, b, B. Place 26 is beyond the 25 entries allowed
        // and is dropped. b.avi and B.avi differ in case alone and both stay.
        const QList<QPair<QString, LONG>> stored = {
            { "/v/c.avi", 3 }, { "/v/a.avi", 1 }, { "/v/far.avi", 26 }, { "/v/b.avi", 7 }, { "/v/B.avi", 8 },
        };
        for (const auto& [name, place] : stored)
            toFile.Set(SettingKeys::RecentFilesSection(player), name, place);
        ASSERT_TRUE(toFile.Save());
    }
    StartPanel(player);
    EXPECT_EQ(RecentFiles(), QStringList({ "/v/a.avi", "/v/c.avi", "/v/b.avi", "/v/B.avi" }));
    EXPECT_EQ(Box()->currentText(), QStringLiteral("/v/a.avi"));
}

TEST_F(PanelFiles, CtrlDeleteDropsTheEntryShownAndLeavingAnEmptiedBoxShowsTheFileAgain)
{
    StartPanel();
    const QString a = Clip(QStringLiteral("a.mp4"));
    const QString b = Clip(QStringLiteral("b.mp4"));
    ASSERT_TRUE(View().OpenFile(b));
    ASSERT_TRUE(View().OpenFile(a));
    // AddRecent() lists and shows a path without opening it, so the box now shows c.avi while `a`
    // is still the loaded file.
    Bar().AddRecent(QStringLiteral("/v/c.avi"));
    ASSERT_EQ(RecentFiles(), QStringList({ "/v/c.avi", a, b }));

    FocusBox();
    // Drops c.avi, the entry shown. The box moves on to `a`, and the loaded file stays as it was.
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(RecentFiles(), QStringList({ a, b }));
    EXPECT_EQ(Box()->currentText(), a);
    EXPECT_EQ(View().GetFileName(), a);

    Key(Qt::Key_A, Qt::ControlModifier);
    // Delete without Ctrl edits the text alone: the box is empty, but both entries stay in the
    // list.
    Key(Qt::Key_Delete);
    ASSERT_TRUE(Box()->currentText().isEmpty());
    Key(Qt::Key_Tab);
    EXPECT_FALSE(Box()->lineEdit()->hasFocus());
    EXPECT_EQ(Box()->currentText(), a);
    EXPECT_EQ(RecentFiles(), QStringList({ a, b }));
}

TEST_F(PanelFiles, PickingTheLoadedFileKeepsItsPlaceAndReloadOpensItAgain)
{
    StartPanel();
    const QString a = Clip(QStringLiteral("a.mp4"));
    ASSERT_TRUE(View().OpenFile(a));
    // A position away from the start tells the two cases apart: opening the file again would put
    // it back to 0.
    View().GetEngine().SeekTo(25 * kClipFrameTime, false);
    ASSERT_TRUE(WaitFor([&]() { return ShownFrameNumber(View()) == 25; }));

    FocusBox();
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&]() { return Box()->view()->isVisible(); }));
    // The popup opens on the current entry, so Return picks the file that is already loaded.
    Key(Qt::Key_Return);
    EXPECT_FALSE(Box()->view()->isVisible());
    EXPECT_EQ(View().GetEngine().GetPosition(), 25 * kClipFrameTime);

    Click(IDC_RELOAD);
    EXPECT_EQ(View().GetEngine().GetPosition(), 0);
    EXPECT_TRUE(WaitFor([&]() { return ShownFrameNumber(View()) == 0; }));
}

TEST_F(PanelFiles, TheOpenDialogStartsAtTheNamedFileWithItsFilterAndOpensTheChoice)
{
    StartPanel();
    const QString mpeg = Clip(QStringLiteral("jump.MPG"));
    FocusBox();
    QTest::keyClicks(Box()->lineEdit(), mpeg);
    QString filter;
    QString shownName;
    // The filter and the name are read while the dialog is up, as it is closed by the time Click()
    // returns.
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        filter = dialog->selectedNameFilter();
        shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        // A bare name is resolved against the dialog's folder, so the GetFileName() check below
        // also proves that the dialog started in the folder of the named file.
        TypeIntoFileDialog(dialog, QStringLiteral("jump.MPG"));
    });
    Click(IDC_OPEN);
    EXPECT_TRUE(filter.startsWith(QStringLiteral("Video Files (MPEG) (*.mpg "))) << qPrintable(filter);
    EXPECT_EQ(shownName, QStringLiteral("jump.MPG"));
    EXPECT_EQ(View().GetFileName(), mpeg);
    EXPECT_EQ(RecentFiles(), QStringList({ mpeg }));
    EXPECT_TRUE(FocusIsInBox());

    // Cancelled, the dialog changes nothing.
    ShowActive(m_host.get());
    WhenModal<QFileDialog>([](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    Key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(View().GetFileName(), mpeg);
    EXPECT_EQ(RecentFiles(), QStringList({ mpeg }));
}

TEST_F(PanelFiles, FindFillsTheListFromTheFolderChosenAndOpensTheFirstFileFound)
{
    StartPanel();
    const QString earlier = Clip(QStringLiteral("earlier.mp4"));
    ASSERT_TRUE(View().OpenFile(earlier));
    // b is made before a, yet the list must come out as a, b and then the deeper folder's c. The
    // upper-case ending counts as a video and notes.txt does not.
    const QString b = Clip(QStringLiteral("take/b.mpg"));
    const QString a = Clip(QStringLiteral("take/a.AVI"));
    const QString c = Clip(QStringLiteral("take/deeper/c.mts"));
    m_tree.File("take/notes.txt");

    WhenModal<QFileDialog>([&](QFileDialog* dialog) { TypeIntoFileDialog(dialog, m_tree.Path("take")); });
    Click(IDC_FIND);
    // `earlier` is gone, because MRUReplace is on and the search result takes the place of the old
    // list.
    EXPECT_EQ(RecentFiles(), QStringList({ a, b, c }));
    EXPECT_EQ(View().GetFileName(), a);
    EXPECT_TRUE(FocusIsInBox());

    // Adding to the list, at most four entries now; the picker opens where the last search was.
    SettingKeys::MRUReplace.Set(false);
    SettingKeys::MaxMRU.Set(LONG(4));
    const QString e = Clip(QStringLiteral("more/e.webm"));
    const QString d = Clip(QStringLiteral("more/d.mp4"));
    QString opened;
    ShowActive(m_host.get());
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        opened = dialog->directory().absolutePath();
        TypeIntoFileDialog(dialog, m_tree.Path("more"));
    });
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(opened, m_tree.Path("take"));
    // The two new files go on top of a, b, c. That makes five entries, one more than the limit of
    // 4, so c falls off the end.
    EXPECT_EQ(RecentFiles(), QStringList({ d, e, a, b }));
    EXPECT_EQ(View().GetFileName(), d);
}

TEST_F(PanelFiles, AFolderWithoutVideosLeavesTheListAndOpensNothing)
{
    StartPanel();
    const QString a = Clip(QStringLiteral("a.mp4"));
    ASSERT_TRUE(View().OpenFile(a));
    m_tree.File("empty/notes.txt");
    // Called directly, without the folder dialog; false says that no video was found.
    EXPECT_FALSE(Bar().SearchAndFill(m_tree.Path("empty")));
    EXPECT_EQ(RecentFiles(), QStringList({ a }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PanelFiles, ADroppedAddressThatIsNoLocalFileIsIgnored)
{
    StartPanel();
    QMimeData data;
    data.setUrls({ QUrl(QStringLiteral("https://example.org/jump.mp4")) });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&View(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    // The drop is sent although the enter event was refused, so the drop handler has to turn the
    // address down by itself.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&View(), &drop);
    EXPECT_FALSE(View().HasMedia());
    EXPECT_TRUE(RecentFiles().isEmpty());
}

} // namespace
