// The extended dialog on real templates: tooltips by string id and setting, accelerators
// against edit fields, routing to the dialog's own handlers, idle updates, icons.

#include "res/resource_ids.h"
#include "settings/setting_keys.h"
#include "tests/row_name.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialog_ext.h"
#include "ui/dlg_item.h"
#include "ui/tooltip_ctrl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

namespace {

// A control bar's dialog with a few handlers, counting what runs.
class CBarDialog : public CDialogExt {
public:
    // The handlers read hasMedia and paused when they are called, so a test changes these fields
    // and then lets an update or a key press pick them up.
    explicit CBarDialog(QWidget* parent = nullptr) : CDialogExt(IDD_PLAYER_BAR, parent)
    {
        m_commands.OnCommand(ID_PLAY_PAUSE, [this]() { ++playPauses; });
        m_commands.OnCommand(IDC_MARK_BEGIN, [this]() { ++markBegins; });
        m_commands.OnUpdate(ID_PLAY_PAUSE, [this](CCmdUI* ui) { ui->Enable(hasMedia); });
        // One update handler sets both states of the pause button, so an idle pass can be seen to
        // carry each of them.
        m_commands.OnUpdate(IDC_PAUSE, [this](CCmdUI* ui) {
            ui->Enable(hasMedia);
            ui->SetCheck(paused ? 1 : 0);
        });
    }

    int playPauses = 0;
    int markBegins = 0;
    // Counts the calls of AddTooltips, which tells whether the dialog asked for its tooltips at
    // all.
    int tooltipCalls = 0;
    bool hasMedia = true;
    bool paused = false;

protected:
    void AddTooltips() override
    {
        ++tooltipCalls;
        AddTooltip(IDC_PLAY, 500);
        // The command's id serves as the string id too; its string holds a prompt and a tip, and
        // just the tip is shown.
        AddTooltip(IDC_PAUSE, ID_RATE_50);
        AddTooltip(4711, 500); // no such control
    }
};

// Null if the control is missing or is not a button.
QAbstractButton* Button(const QWidget* dialog, UINT id)
{
    return qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id));
}

struct TooltipRow {
    const char* name;
    const char* resource;
    const char* expected;
};

void PrintTo(const TooltipRow& row, std::ostream* out)
{
    *out << row.name;
}

class TooltipTextTest : public ::testing::TestWithParam<TooltipRow> { };

TEST_P(TooltipTextTest, IsTheTextAfterTheFirstLineFeed)
{
    EXPECT_EQ(TooltipText(QString::fromUtf8(GetParam().resource)), QString::fromUtf8(GetParam().expected));
}

// Only the first line feed splits, so "a\nb\nc" gives "b\nc". A text without one is used whole,
// and an empty prompt still leaves the tip.
INSTANTIATE_TEST_SUITE_P(DialogExt, TooltipTextTest,
    ::testing::Values(TooltipRow { "prompt_and_tip", "Play the video at a rate of 50%\nPlay Rate 50%", "Play Rate 50%" },
                      TooltipRow { "tip_only", "Play", "Play" },
                      TooltipRow { "two_line_feeds", "a\nb\nc", "b\nc" },
                      TooltipRow { "empty_prompt", "\nTip", "Tip" }),
    RowName());

// The tooltip Qt shows when the mouse rests on `control`; empty when none shows.
QString ShownTooltip(QWidget* control)
{
    // The request Qt sends after the mouse has rested is sent directly, so the test need not wait
    // for the delay.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(control, &help);
    // A control without a tooltip ignores the request.
    const QString shown = help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    // Hidden again, so that the tooltip of this call is not mistaken for that of the next control.
    QToolTip::hideText();
    return shown;
}

TEST(DialogExt, TooltipsComeFromTheStringTable)
{
    CBarDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowActive(&dialog);
    EXPECT_EQ(dialog.tooltipCalls, 1);
    EXPECT_EQ(ShownTooltip(GetDlgItem(&dialog, IDC_PLAY)), QStringLiteral("Play"));
    EXPECT_EQ(ShownTooltip(GetDlgItem(&dialog, IDC_PAUSE)), QStringLiteral("Play Rate 50%"));

    // String id 0 takes the tooltip away again.
    dialog.AddTooltip(IDC_PLAY, 0);
    EXPECT_EQ(ShownTooltip(GetDlgItem(&dialog, IDC_PLAY)), QString());
}

TEST(DialogExt, TooltipsSettingOffShowsNone)
{
    // Set before Create, because the dialog decides there whether to ask for tooltips.
    SettingKeys::Tooltips.Set(false);
    CBarDialog dialog;
    ASSERT_TRUE(dialog.Create());
    ShowActive(&dialog);
    EXPECT_EQ(dialog.tooltipCalls, 0);
    // Not even a tooltip added later shows.
    dialog.AddTooltip(IDC_PLAY, 500);
    EXPECT_EQ(ShownTooltip(GetDlgItem(&dialog, IDC_PLAY)), QString());
    // The setting outlives the dialog, so it is switched on again for later tests.
    SettingKeys::Tooltips.Set(true);
}

struct AcceleratorRow {
    const char* name;
    UINT focus; // the control with the focus
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    // How often each command is expected to run; both stay 0 where the key belongs to the field or
    // matches no accelerator.
    int playPauses;
    int markBegins;
    const char* typed; // what the recent-file box's field holds afterwards
};

void PrintTo(const AcceleratorRow& row, std::ostream* out)
{
    *out << row.name;
}

class AcceleratorTest : public ::testing::TestWithParam<AcceleratorRow> { };

TEST_P(AcceleratorTest, KeysOfFieldsStayInTheField)
{
    const AcceleratorRow& row = GetParam();
    CBarDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SetAccelerators(IDR_ACCEL_BAR);
    ShowActive(&dialog);
    auto* files = qobject_cast<QComboBox*>(GetDlgItem(&dialog, IDC_RECENT_FILES));
    ASSERT_NE(files, nullptr);
    GetDlgItem(&dialog, row.focus)->setFocus();
    // Focus given to an editable combo box may go on to its inner line edit, so either of the two
    // is accepted.
    ASSERT_TRUE(GetDlgItem(&dialog, row.focus)->hasFocus() || files->lineEdit()->hasFocus());

    PressKey(row.key, row.modifiers, QString::fromUtf8(row.text));
    EXPECT_EQ(dialog.playPauses, row.playPauses);
    EXPECT_EQ(dialog.markBegins, row.markBegins);
    EXPECT_EQ(files->lineEdit()->text(), QString::fromUtf8(row.typed));
}

// Ctrl+B carries the control character \x02 as its text, which a field does not insert. In the
// combo box it therefore neither types nor runs the command, whereas on the button it counts one
// markBegins.
INSTANTIATE_TEST_SUITE_P(DialogExt, AcceleratorTest,
    ::testing::Values(
        AcceleratorRow { "space_on_button_runs", IDC_PAUSE, Qt::Key_Space, Qt::NoModifier, " ", 1, 0, "" },
        AcceleratorRow { "ctrl_b_on_button_runs", IDC_PAUSE, Qt::Key_B, Qt::ControlModifier, "\x02", 0, 1, "" },
        AcceleratorRow { "space_in_combo_types", IDC_RECENT_FILES, Qt::Key_Space, Qt::NoModifier, " ", 0, 0, " " },
        AcceleratorRow { "letter_in_combo_types", IDC_RECENT_FILES, Qt::Key_B, Qt::NoModifier, "b", 0, 0, "b" },
        AcceleratorRow { "ctrl_b_in_combo_stays", IDC_RECENT_FILES, Qt::Key_B, Qt::ControlModifier, "\x02", 0, 0, "" },
        AcceleratorRow { "modifiers_must_match", IDC_PAUSE, Qt::Key_Space, Qt::ShiftModifier, " ", 0, 0, "" }),
    RowName());

TEST(DialogExt, DisabledCommandDoesNotRunFromItsKey)
{
    CBarDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SetAccelerators(IDR_ACCEL_BAR);
    ShowActive(&dialog);
    GetDlgItem(&dialog, IDC_PAUSE)->setFocus();
    // Without media the command's update handler disables it, and the key has to respect that
    // although the command handler is still registered.
    dialog.hasMedia = false;
    PressKey(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(dialog.playPauses, 0);

    // Id 0 removes the accelerators. The command is enabled again at the same time, so only the
    // missing table can keep the count at 0.
    dialog.SetAccelerators(0);
    dialog.hasMedia = true;
    PressKey(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(dialog.playPauses, 0);
}

// A parent that counts the commands reaching it.
class CCountingParent : public CDialogExt {
public:
    // Handles IDC_OPEN, for which CBarDialog has no handler, so a count here means that a child
    // passed the command up.
    CCountingParent() : CDialogExt(IDD_MAIN) { m_commands.OnCommand(IDC_OPEN, [this]() { ++opens; }); }
    int opens = 0;
};

TEST(DialogExt, ChildCommandWithoutHandlerIsNotPassedToTheParent)
{
    CCountingParent parent;
    ASSERT_TRUE(parent.Create());
    // Both children are declared after their parent and so destroyed first; the parent would
    // otherwise delete objects on the stack.
    CBarDialog extended(&parent);
    ASSERT_TRUE(extended.Create());
    CDialog plain(IDD_PLAYER_BAR, &parent);
    ASSERT_TRUE(plain.Create());

    Button(&extended, IDC_OPEN)->click();
    EXPECT_EQ(parent.opens, 0);
    // The framework's plain dialog does pass it on.
    Button(&plain, IDC_OPEN)->click();
    EXPECT_EQ(parent.opens, 1);
}

TEST(DialogExt, UpdateHandlersRunWithinOneIdleCycle)
{
    CBarDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // Makes the dialog the application's active modal window, the one that idle updates are
    // expected to reach.
    dialog.setWindowModality(Qt::ApplicationModal);
    ShowActive(&dialog);
    QAbstractButton* pause = Button(&dialog, IDC_PAUSE);

    dialog.hasMedia = false;
    // The field alone changes nothing on the screen; the button follows when the idle pass calls
    // the update handler.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(pause->isEnabled());

    dialog.hasMedia = true;
    dialog.paused = true;
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_TRUE(pause->isChecked());
    // Controls without an update handler are left alone by the dialog's own pass.
    EXPECT_TRUE(Button(&dialog, IDC_OPEN)->isEnabled());
}

TEST(DialogExt, ModalDialogOfAVisibleTemplateGetsIdleUpdates)
{
    // The search progress template is visible by itself; run modally it must still be
    // the modal window that idle updates reach.
    class CProgress : public CDialogExt {
    public:
        CProgress() : CDialogExt(IDD_SEARCH_PROGRESS)
        {
            m_commands.OnUpdate(IDCANCEL, [this](CCmdUI* ui) { ui->Enable(cancellable); });
        }
        // Stays false throughout, so the handler disables Cancel as soon as an idle pass reaches
        // the dialog.
        bool cancellable = false;
    };
    CProgress progress;
    bool disabled = false;
    // Queued before DoModal blocks. The button's state is noted while the dialog is still open,
    // and EndDialog then ends the loop.
    QTimer::singleShot(0, &progress, [&]() {
        RunUntilIdle();
        disabled = !GetDlgItem(&progress, IDCANCEL)->isEnabled();
        progress.EndDialog(IDABORT);
    });
    // IDABORT comes from the EndDialog call above, so getting it back shows that the dialog ended
    // that way and not by being cancelled.
    EXPECT_EQ(progress.DoModal(), int(IDABORT));
    EXPECT_TRUE(disabled);
    // Without a template DoModal fails at once with -1 and does not enter a modal loop.
    EXPECT_EQ(CDialog(4711).DoModal(), -1);
}

TEST(DialogExt, F1AsksTheMainWindowForHelp)
{
    class CHelped : public CDialogExt {
    public:
        CHelped() : CDialogExt(IDD_MAIN) { }
        int helps = 0;

    protected:
        // Replaces the help action with a count, so the test sees which window was asked.
        void OnHelp() override { ++helps; }
    };
    CHelped main;
    ASSERT_TRUE(main.Create());
    SetMainWnd(&main);
    // A child of the main window with the focus inside it; F1 has to get from there to the main
    // window's OnHelp.
    CBarDialog panel(&main);
    ASSERT_TRUE(panel.Create());
    ShowActive(&main);
    GetDlgItem(&panel, IDC_OPEN)->setFocus();
    PressKey(Qt::Key_F1);
    EXPECT_EQ(main.helps, 1);

    // Has no parent at all, so the help request can reach the main window just through SetMainWnd.
    CBarDialog other;
    ASSERT_TRUE(other.Create());
    // Makes it a window of its own. Changing the flags hides a widget, so this comes before it is
    // shown.
    other.setWindowFlags(Qt::Dialog);
    ShowActive(&other);
    GetDlgItem(&other, IDC_OPEN)->setFocus();
    PressKey(Qt::Key_F1);
    EXPECT_EQ(main.helps, 2);
    // main is a local, so the global pointer to it is cleared before the test ends.
    SetMainWnd(nullptr);
}

TEST(DialogExt, ButtonAndDialogIcons)
{
    CBarDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SetButtonIcon(IDC_PAUSE, IDI_PAUSE);
    dialog.SetButtonIcon(IDC_STOP, 4711); // no such icon
    dialog.SetButtonIcon(4711, IDI_PAUSE); // no such control
    EXPECT_FALSE(Button(&dialog, IDC_PAUSE)->icon().isNull());
    // An icon takes the place of the button's text; where no icon was found, as for IDC_STOP, the
    // text stays so the button is not left blank.
    EXPECT_EQ(Button(&dialog, IDC_PAUSE)->text(), QString());
    EXPECT_TRUE(Button(&dialog, IDC_STOP)->icon().isNull());
    EXPECT_EQ(Button(&dialog, IDC_STOP)->text(), QStringLiteral("S"));

    CCountingParent window;
    ASSERT_TRUE(window.Create());
    window.SetDialogIcon(IDI_APP);
    // Checks for one particular size, since an icon can hold several and the 48x48 one must be
    // among them.
    EXPECT_TRUE(window.windowIcon().availableSizes().contains(QSize(48, 48)));
}

TEST(DialogExt, FocusControlMovesTheFocus)
{
    CBarDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The window has to be active first, or focusWidget would not report the control.
    ShowActive(&dialog);
    dialog.FocusControl(IDC_RELOAD);
    EXPECT_EQ(QApplication::focusWidget(), GetDlgItem(&dialog, IDC_RELOAD));
}

} // namespace
