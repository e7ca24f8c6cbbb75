// The bar's commands without a video: rates and their texts, the update rules of the sync
// group, the two-window and sync buttons, and where keys go.

#include "panel/play_rates.h"
#include "platform/locale/locale.h"
#include "settings/setting_keys.h"
#include "tests/panel/panel_fixture.h"
#include "ui/menu_button.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "ui/dlg_item.h"

namespace {

// A rate command and the text expected on the rate button, which is empty at normal speed.
struct RateCase {
    UINT command;
    const char* text;
};

TEST(PlayRates, TheButtonNamesTheWholePercentage)
{
    const RateCase cases[] = {
        { ID_RATE_100, "" }, { ID_RATE_90, "90%" }, { ID_RATE_75, "75%" }, { ID_RATE_66, "66%" },
        { ID_RATE_50, "50%" }, { ID_RATE_33, "33%" }, { ID_RATE_25, "25%" }, { ID_RATE_10, "10%" },
        { ID_RATE_3, "3%" }, { ID_RATE_120, "120%" }, { ID_RATE_150, "150%" }, { ID_RATE_200, "200%" },
    };
    // Ties the table to the program's list: a rate added there without a row here fails.
    ASSERT_EQ(PlayRates().size(), std::size(cases));
    for (const RateCase& rate : cases) {
        SCOPED_TRACE(rate.command);
        // Goes from the command to its rate and from there to the text, so both conversions have
        // to agree.
        EXPECT_EQ(RateButtonText(RateOfCommand(rate.command)), QString::fromLatin1(rate.text));
        EXPECT_TRUE(IsRateCommandChecked(rate.command, RateOfCommand(rate.command)));
    }
    // One thirtieth is 3.33 percent, which the button shows as "3%": the text drops the fraction
    // while the rate keeps it.
    EXPECT_DOUBLE_EQ(RateOfCommand(ID_RATE_3), 1.0 / 30.0);
    EXPECT_FALSE(IsRateCommandChecked(ID_RATE_66, 0.75));
    // A command that is not a rate gives exactly 0.0.
    EXPECT_EQ(RateOfCommand(IDC_PLAY), 0.0);
}

// A null control counts as disabled, so callers can pass a lookup result straight in.
bool IsEnabled(QWidget* control)
{
    return control && control->isEnabled();
}

// False for a null control and for one that is not a button, since the cast gives null in both
// cases.
bool IsChecked(QWidget* control)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    return button && button->isChecked();
}

constexpr UINT kTransport[] = {
    IDC_PLAY, IDC_PAUSE, IDC_STOP, IDC_BEGIN, IDC_BACK, IDC_STEP_BACK, IDC_STEP_FORWARD, IDC_FORWARD, IDC_END,
    IDC_DEINTERLACE,
};

TEST_F(PanelTest, WithoutAVideoTheTransportIsDisabledAndContinuousPlayIsNot)
{
    // The idle pass brings the controls up to date, so their state is read only after it has run.
    ASSERT_TRUE(RunUntilIdle());
    for (UINT id : kTransport)
        EXPECT_FALSE(IsEnabled(BarControl(id))) << id;
    // Continuous play is a stored setting and can be changed before any video is open.
    EXPECT_TRUE(IsEnabled(BarControl(IDC_CONTINUOUS)));
    EXPECT_FALSE(IsEnabled(BarControl(IDC_MARK_BEGIN)));
    // The position slider belongs to the view, not to the bar.
    EXPECT_FALSE(IsEnabled(View().GetDlgItem(IDC_POS_SLIDER)));
}

TEST_F(PanelTest, AnEmptySyncGroupDisablesAndUnchecksTheTransport)
{
    // As the second bar while both videos run in step: its group is empty.
    ASSERT_TRUE(RunUntilIdle());
    auto* stop = qobject_cast<QAbstractButton*>(BarControl(IDC_STOP));
    Bar().ClearSyncGroup();
    // Set by hand to the opposite of the expected state, so that the idle pass has to undo both.
    // Without this the checks would pass on a button that was never touched.
    stop->setChecked(true);
    stop->setEnabled(true);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(stop->isChecked());
    // Here the empty group disables continuous play too, whereas a bar that merely lacks a video
    // keeps it enabled.
    EXPECT_FALSE(IsEnabled(BarControl(IDC_CONTINUOUS)));
}

// The click turns the mode on and Ctrl+L turns it off again. The view and the button have to agree
// after each step, and the stored setting is checked after the first.
TEST_F(PanelTest, ContinuousPlayIsStoredAndShownWithoutAVideo)
{
    QTest::mouseClick(BarControl(IDC_CONTINUOUS), Qt::LeftButton);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(View().IsContinuous());
    EXPECT_TRUE(SettingKeys::PlayCont.Get().AsBool());
    EXPECT_TRUE(IsChecked(BarControl(IDC_CONTINUOUS)));
    Key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(View().IsContinuous());
    EXPECT_FALSE(IsChecked(BarControl(IDC_CONTINUOUS)));
}

// The bar does not open windows or couple videos itself: it asks its host, and the test's host
// records the calls.
TEST_F(PanelTest, TheTwoWindowAndSyncButtonsFollowTheModeAndAskTheHost)
{
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(BarControl(IDC_TWO_WINDOWS)->isVisible());
    EXPECT_TRUE(BarControl(IDHELP)->isVisible());
    EXPECT_FALSE(BarControl(IDC_SYNC)->isVisible());
    EXPECT_FALSE(IsChecked(BarControl(IDC_TWO_WINDOWS)));
    Key(Qt::Key_F2);
    EXPECT_EQ(m_host.twoWindowToggles, 1);

    // Sync needs two windows.
    Key(Qt::Key_S, Qt::ControlModifier);
    // In the single-window mode the shortcut must not reach the host at all.
    EXPECT_TRUE(m_host.syncCalls.isEmpty());

    // In the second bar the two-window and help buttons give way to the sync button, which starts
    // out checked.
    Bar().SetMode(CPanelDlg::SecondOfTwo);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(BarControl(IDC_TWO_WINDOWS)->isVisible());
    EXPECT_FALSE(BarControl(IDHELP)->isVisible());
    EXPECT_TRUE(BarControl(IDC_SYNC)->isVisible());
    EXPECT_TRUE(IsChecked(BarControl(IDC_SYNC)));
    QTest::mouseClick(BarControl(IDC_SYNC), Qt::LeftButton);
    ASSERT_TRUE(RunUntilIdle());
    // Clicking the checked button asks the host exactly once, with false for off; the stored
    // setting and the button follow.
    EXPECT_EQ(m_host.syncCalls, QList<bool>({ false }));
    EXPECT_FALSE(SettingKeys::SyncVideo.Get().AsBool());
    EXPECT_FALSE(IsChecked(BarControl(IDC_SYNC)));
}

TEST_F(PanelTest, EscapeInTheBarClosesNothingAndKeysInTheFileBoxAreTyped)
{
    auto* recent = qobject_cast<QComboBox*>(BarControl(IDC_RECENT_FILES));
    recent->setFocus();
    // The keys must go to the edit field inside the combo box, so the test stops if that field
    // lacks the focus.
    ASSERT_TRUE(recent->lineEdit()->hasFocus());
    Key(Qt::Key_Escape);
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_TRUE(View().isVisible());
    QTest::keyClicks(recent->lineEdit(), QStringLiteral("a b"));
    // Typing leaves the cursor at 3, and Home must bring it to 0 within the text. Ctrl+L, which
    // toggles continuous play elsewhere, must have no such effect here.
    Key(Qt::Key_Home);
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(recent->currentText(), QStringLiteral("a b"));
    EXPECT_EQ(recent->lineEdit()->cursorPosition(), 0);
    EXPECT_FALSE(View().IsContinuous());
}

TEST_F(PanelTest, TheRateMenuButtonShowsTheRate)
{
    auto* button = Bar().RateButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->HasMenu());
    EXPECT_EQ(button->text(), QString());
    // No idle pass runs before the check: the button's text has to change within the call itself.
    View().SetRateAndShow(0.9);
    EXPECT_EQ(button->text(), QStringLiteral("90%"));
    View().SetRateAndShow(1.0);
    EXPECT_EQ(button->text(), QString());
}

TEST(PanelBar, EveryButtonHasItsIconAndTooltipInBothLanguages)
{
    // A null text means that the tooltip is not compared in that language; it must still not be
    // empty.
    struct Row {
        UINT id;
        const char* english;
        const char* german;
    };
    const Row rows[] = {
        { IDC_PLAY, "Play", "Wiedergabe" },
        { IDC_STEP_FORWARD, "Step Forward", nullptr },
        { IDC_DEINTERLACE, "Deinterlace", nullptr },
        { IDHELP, "Info about Brantlow", nullptr },
        { IDC_RELOAD, "Reload File", nullptr },
    };
    for (LCID language : { kLcidEnglishUs, kLcidGermanGermany }) {
        // Set before the bar is created, so that its tooltips are loaded in this language.
        SetThreadLocale(language);
        CPlayerBar bar;
        BindBarSettings(bar, 1);
        bar.Create(nullptr);
        for (QAbstractButton* button : bar.findChildren<QAbstractButton*>()) {
            if (GetDlgCtrlID(button) != IDC_PLAY) {
                EXPECT_FALSE(button->icon().isNull()) << GetDlgCtrlID(button);
            }
            EXPECT_FALSE(bar.ToolTip().GetText(button).isEmpty()) << GetDlgCtrlID(button);
            EXPECT_TRUE(button->text().isEmpty()) << GetDlgCtrlID(button);
        }
        for (const Row& row : rows) {
            const QString tooltip = bar.ToolTip().GetText(bar.GetDlgItem(row.id));
            // In the German round only the play button has a text to compare; the other rows are
            // null there.
            const char* expected = language == kLcidEnglishUs ? row.english : row.german;
            if (expected) {
                EXPECT_EQ(tooltip, QString::fromUtf8(expected));
            }
        }
    }
    // Restores English for later tests in the same process. The checks above are all non-fatal, so
    // a failed one does not skip this line.
    SetThreadLocale(kLcidEnglishUs);
}

} // namespace
