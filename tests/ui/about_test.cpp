// The about box run modally over the settings tree of the process: what it shows in both
// languages, the show-on-start check box stored only by OK, the tab kept for the next
// opening, links opened by the desktop, Copy, and its layout when it grows.

#include "platform/locale/locale.h"
#include "res/resource_ids.h"
#include "tests/row_name.h"
#include "tests/ui/settings_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/about/about_dlg.h"
#include "ui/dlg_item.h"
#include "ui/tab_control.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <functional>

namespace {

using SettingKeys::ShowAboutOnStart;

// Stands in for the desktop's browser and mail program.
class CUrlOpener : public QObject {
    Q_OBJECT

public:
    // Qt looks up the slot by the string "Open" when a link is opened, so renaming the slot or
    // changing its QUrl parameter still compiles but stops links from arriving here.
    CUrlOpener()
    {
        for (const char* scheme : { "https", "mailto" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~CUrlOpener() override
    {
        // URL handlers are registered for the whole process, so they are taken off with the
        // object; otherwise the next test would run with handlers it did not ask for.
        for (const char* scheme : { "https", "mailto" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Kept in the order of opening, because the link test compares the whole list and not just its
    // contents.
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

// The base class is given the one setting these tests read back from the saved settings.
class AboutBox : public BoundSettingsTest {
protected:
    AboutBox() : BoundSettingsTest({ ShowAboutOnStart })
    {
        // Set before a dialog exists, since the titles and the name label are compared with this
        // text. It is state of the application object and outlasts the test.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Brantlow Vuzu"));
    }

    // Runs the box modally with `script` inside its modal loop; a script that stops early
    // leaves by Cancel. The box's result.
    static int Run(const std::function<void(CAboutDlg&)>& script)
    {
        // A new dialog for each call, so whatever a later opening remembers must come from outside
        // this object.
        CAboutDlg about;
        // The timer is queued before DoModal blocks and fires once the modal loop handles events.
        // Having the dialog as its context drops the call if the dialog is gone by then.
        QTimer::singleShot(0, &about, [&]() {
            script(about);
            // A failed ASSERT returns from the script alone, so control still gets here and the
            // modal loop ends instead of hanging the run. A script that closed the box itself has
            // hidden it, and its own result stands.
            if (about.isVisible())
                about.EndDialog(IDCANCEL);
        });
        return about.DoModal();
    }

    static QTextBrowser* Text(const CAboutDlg& about) { return qobject_cast<QTextBrowser*>(GetDlgItem(&about, IDC_ABOUT_TEXT)); }
    static QCheckBox* ShowOnStart(const CAboutDlg& about)
    {
        return qobject_cast<QCheckBox*>(GetDlgItem(&about, IDC_ABOUT_SHOW_ON_START));
    }
    static CTabControl* Tabs(const CAboutDlg& about) { return qobject_cast<CTabControl*>(GetDlgItem(&about, IDC_ABOUT_TABS)); }
    // The click goes to the QTabBar inside the control, at the middle of the tab, so the page
    // changes the way it does for a user and not through a setter.
    static void ClickTab(const CAboutDlg& about, int index)
    {
        auto* bar = Tabs(about)->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Six pixels from the left edge at half height hits a check box's indicator or the start of a
    // link's text; the centre of a control wider than its text could miss both.
    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2)); }
};

struct LanguageRow {
    const char* name;
    LCID language;
    const char* title;
    const char* helpTab;
    const char* overviewHeading;
    const char* helpHeading;
};

// GoogleTest finds this by argument lookup and prints the row's name in its messages in place of
// the raw bytes of the struct.
void PrintTo(const LanguageRow& row, std::ostream* out)
{
    *out << row.name;
}

// AboutBox already brings the test base class, so just the parameter interface is added;
// TestWithParam would bring in a second one.
class AboutBoxLanguage : public AboutBox, public ::testing::WithParamInterface<LanguageRow> { };

TEST_P(AboutBoxLanguage, ShowsNameVersionMakerAndBothPages)
{
    const LanguageRow& row = GetParam();
    // The language is chosen before Run constructs the dialog, so the texts are loaded in it from
    // the start.
    SetThreadLocale(row.language);
    Run([&](CAboutDlg& about) {
        EXPECT_EQ(about.windowTitle(), QString::fromUtf8(row.title));
        EXPECT_EQ(GetControlText(GetDlgItem(&about, IDC_ABOUT_APP_NAME)), QStringLiteral("Brantlow Vuzu"));
        EXPECT_EQ(GetControlText(GetDlgItem(&about, IDC_ABOUT_VERSION)), QStringLiteral("3.0.4"));
        EXPECT_EQ(GetDlgItem(&about, IDC_ABOUT_APP_NAME)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(GetDlgItem(&about, IDC_ABOUT_MAKER)->palette().color(QPalette::WindowText), QColor(181, 0, 0));
        // Sizes are compared in device independent pixels, so a pixmap of 166x80 at a ratio of 2
        // also counts as 83x40.
        EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(&about, IDC_ABOUT_LOGO))->pixmap().deviceIndependentSize(), QSizeF(83, 40));
        EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(&about, IDC_ABOUT_ICON))->pixmap().deviceIndependentSize(), QSizeF(48, 48));

        CTabControl* tabs = Tabs(about);
        // The tab with index 1 is read next, so a wrong count ends the script here; Run then
        // closes the box.
        ASSERT_EQ(tabs->GetItemCount(), 2);
        EXPECT_EQ(tabs->findChild<QTabBar*>()->tabText(1), QString::fromUtf8(row.helpTab));
        EXPECT_TRUE(Text(about)->toPlainText().contains(QString::fromUtf8(row.overviewHeading)));
        ClickTab(about, 1);
        EXPECT_TRUE(Text(about)->toPlainText().contains(QString::fromUtf8(row.helpHeading)));
        // The selected tab is kept for the next opening, so the first one is put back for
        // whichever test runs next.
        ClickTab(about, 0);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Languages, AboutBoxLanguage,
    ::testing::Values(LanguageRow { "English", kLcidEnglishUs, "Info about Brantlow Vuzu", "Help on Brantlow", "What it does",
                                    "Two video windows" },
                      LanguageRow { "German", kLcidGermanGermany, "Info über Brantlow Vuzu", "Hilfe zu Brantlow", "Was er kann",
                                    "Zwei Videofenster" }),
    RowName());

TEST_F(AboutBox, ShowOnStartIsStoredByOkOnly)
{
    // Cleared, then cancelled by Esc: nothing is stored.
    Run([&](CAboutDlg& about) {
        // With nothing stored the box starts checked, so the single click below clears it.
        ASSERT_TRUE(ShowOnStart(about)->isChecked());
        Click(ShowOnStart(about));
        EXPECT_FALSE(ShowOnStart(about)->isChecked());
        QTest::keyClick(ShowOnStart(about), Qt::Key_Escape);
    });
    // REG_NONE as the type means that no value was written, which differs from a stored 0.
    EXPECT_EQ(SavedInHive(ShowAboutOnStart).type, REG_NONE);

    // Cleared, then OK: stored, and shown so at the next opening.
    EXPECT_EQ(Run([&](CAboutDlg& about) {
                  // The cancelled run left the default in place, so the box is checked again here
                  // and one click clears it.
                  Click(ShowOnStart(about));
                  QTest::mouseClick(GetDlgItem(&about, IDOK), Qt::LeftButton);
              }),
              int(IDOK));
    EXPECT_EQ(SavedInHive(ShowAboutOnStart), RegistryValue::FromDword(0));
    Run([&](CAboutDlg& about) { EXPECT_FALSE(ShowOnStart(about)->isChecked()); });
}

TEST_F(AboutBox, OpensOnTheTabSelectedLast)
{
    QString help;
    Run([&](CAboutDlg& about) {
        EXPECT_EQ(Tabs(about)->GetCurSel(), 0);
        ClickTab(about, 1);
        // The page's HTML is kept to show that the next opening displays the help page itself and
        // does not merely select its tab.
        help = Text(about)->toHtml();
    });
    Run([&](CAboutDlg& about) {
        EXPECT_EQ(Tabs(about)->GetCurSel(), 1);
        EXPECT_EQ(Text(about)->toHtml(), help);
        ClickTab(about, 0);
    });
    // A third opening shows that going back to the first tab is remembered as well.
    Run([&](CAboutDlg& about) { EXPECT_EQ(Tabs(about)->GetCurSel(), 0); });
}

// Where the text shows `words`, in the coordinates of the text's viewport.
QPoint WhereShown(QTextBrowser* text, const QString& words)
{
    // The find returns a cursor that selects the words. Their middle is used as the click point: a
    // match from 100 to 120 gives position 110, well inside the link.
    const QTextCursor found = text->document()->find(words);
    EXPECT_FALSE(found.isNull()) << qPrintable(words);
    QTextCursor inside = found;
    inside.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    // ensureCursorVisible works on the widget's own cursor, so that is set first. The rectangle is
    // read last because scrolling changes viewport coordinates.
    text->setTextCursor(inside);
    text->ensureCursorVisible();
    return text->cursorRect(inside).center();
}

TEST_F(AboutBox, LinksOpenInTheDesktopsPrograms)
{
    // Declared outside Run, so the handlers are in place before the box opens and the list can be
    // read after it has closed.
    CUrlOpener opener;
    Run([&](CAboutDlg& about) {
        Click(GetDlgItem(&about, IDC_ABOUT_WEB_LINK));
        Click(GetDlgItem(&about, IDC_ABOUT_MAIL_LINK));
        QTextBrowser* text = Text(about);
        for (const char* words : { "www.harlo-quendel.example", "info@harlo-quendel.example" })
            QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, WhereShown(text, QString::fromLatin1(words)));
    });
    const QList<QUrl> links { QUrl(QStringLiteral("https://www.harlo-quendel.example")),
                              QUrl(QStringLiteral("mailto:info@harlo-quendel.example")) };
    // The two link controls are clicked first and the same two links in the text afterwards, so
    // the pair is expected twice, in that order.
    EXPECT_EQ(opener.opened, links + links);
}

TEST_F(AboutBox, CopyPutsTheWholePageOnTheClipboardAndLeavesNoSelection)
{
    Run([&](CAboutDlg& about) {
        ClickTab(about, 1);
        // Emptied first, so text left by something else cannot pass for the copied page.
        QApplication::clipboard()->clear();
        QTest::mouseClick(GetDlgItem(&about, IDC_ABOUT_COPY), Qt::LeftButton);
        EXPECT_EQ(QApplication::clipboard()->text(), Text(about)->toPlainText());
        EXPECT_FALSE(Text(about)->textCursor().hasSelection());
        // Copying through a selection would leave the cursor at its end; position 0 shows that the
        // view is back at the start.
        EXPECT_EQ(Text(about)->textCursor().position(), 0);
        ClickTab(about, 0);
    });
}

TEST_F(AboutBox, GrowingEnlargesTheTextAndKeepsTheButtonsInTheirCorners)
{
    Run([&](CAboutDlg& about) {
        const QRect text = GetDlgItem(&about, IDC_ABOUT_TEXT)->geometry();
        const QRect ok = GetDlgItem(&about, IDOK)->geometry();
        const QRect copy = GetDlgItem(&about, IDC_ABOUT_COPY)->geometry();
        const QRect logo = GetDlgItem(&about, IDC_ABOUT_LOGO)->geometry();
        // Different amounts for width and height, so a control that follows the wrong direction is
        // noticed.
        about.resize(about.size() + QSize(120, 80));
        ProcessEvents();
        // The text keeps its top left corner and takes up the whole growth, while OK moves right
        // by 120, Copy by 120 and down by 80, and the logo just down by 80.
        EXPECT_EQ(GetDlgItem(&about, IDC_ABOUT_TEXT)->geometry(), text.adjusted(0, 0, 120, 80));
        EXPECT_EQ(GetDlgItem(&about, IDOK)->geometry(), ok.translated(120, 0));
        EXPECT_EQ(GetDlgItem(&about, IDC_ABOUT_COPY)->geometry(), copy.translated(120, 80));
        EXPECT_EQ(GetDlgItem(&about, IDC_ABOUT_LOGO)->geometry(), logo.translated(0, 80));
    });
}

} // namespace

#include "about_test.moc"
