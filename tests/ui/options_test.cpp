// The options sheet as the user meets it, run modally over the settings tree of the
// process: the defaults of an empty registry, the sharpen level enabled only for the
// interpolation that sharpens, Reset, Apply, Cancel after leaving a page, a stored value
// out of range, and the page shown again at the next opening.

#include "res/resource_ids.h"
#include "tests/ui/settings_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dlg_item.h"
#include "ui/options/options_dialog.h"
#include "ui/tab_control.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include <functional>

namespace {

using namespace SettingKeys;

// Works the options sheet with simulated clicks and keys from inside its own modal loop, then
// checks what it returned and what it stored. Each test builds a dialog and hands Run a script;
// the checks after Run see the sheet already closed. The tests share the settings tree of the
// process, so the fixture names the keys they touch and the base deletes these before each test.
// Values a test wants to find go into the hive before the dialog is built, and results are read
// back through the key or from the saved hive.
class OptionsSheet : public BoundSettingsTest {
protected:
    OptionsSheet() : BoundSettingsTest({ VideoScale, DeinterlaceMethod, DeinterlaceInterpolate, DeinterlaceSharpen }) { }

    // Runs the sheet modally with `script` inside its modal loop; a script that stops early
    // leaves by Cancel. The sheet's result.
    static int Run(COptionsDialog& options, const std::function<void()>& script)
    {
        // The timer is set before DoModal, which blocks until the sheet closes; with no delay it
        // fires as soon as the modal loop runs. Capturing by reference holds because Run is still
        // on the stack at that time.
        QTimer::singleShot(0, &options, [&]() {
            script();
            // A failed ASSERT returns from the script alone and would leave DoModal waiting for
            // ever. A sheet the script has closed itself is left alone, so that its own result is
            // kept.
            if (options.isVisible())
                options.reject();
        });
        return options.DoModal();
    }

    // Pages count from 0: the scale choice is on page 0, the deinterlacing controls are on page 1.
    static QWidget* Control(COptionsDialog& options, int page, UINT id) { return GetDlgItem(options.GetPage(page), id); }
    static QComboBox* Interpolations(COptionsDialog& options)
    {
        return qobject_cast<QComboBox*>(Control(options, 1, IDC_INTERPOLATE));
    }
    static QSlider* Sharpen(COptionsDialog& options) { return qobject_cast<QSlider*>(Control(options, 1, IDC_SHARPEN)); }
    static QPushButton* SheetButton(COptionsDialog& options, UINT id)
    {
        return qobject_cast<QPushButton*>(GetDlgItem(&options, id));
    }

    // The ids of the checked radio buttons among `first` to `last` of `page`.
    static QList<UINT> Checked(COptionsDialog& options, int page, UINT first, UINT last)
    {
        QList<UINT> checked;
        // The ids from first to last must be consecutive radio buttons, as the result of the cast
        // is used unchecked. An empty list means that no choice is shown, two ids that the buttons
        // do not exclude each other.
        for (UINT id = first; id <= last; ++id) {
            if (qobject_cast<QRadioButton*>(Control(options, page, id))->isChecked())
                checked.append(id);
        }
        return checked;
    }

    // A click where a button reacts to it, on its indicator or the start of its text.
    static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

    static void ClickTab(COptionsDialog& options, int index)
    {
        // The click goes to the QTabBar inside the tab control because tabRect answers in the
        // coordinates of the bar.
        auto* bar = options.GetTabControl()->findChild<QTabBar*>();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    // Sends Escape to a child control, so the key has to find its way up to the sheet as it does
    // for a user whose focus is there.
    static void PressEscape(QWidget* control)
    {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Escape);
    }
};

TEST_F(OptionsSheet, EmptyRegistryShowsTheDefaultsAndOnlySharpeningEnablesTheLevel)
{
    COptionsDialog options;
    options.SetActivePage(0);
    const int result = Run(options, [&]() {
        EXPECT_EQ(options.windowTitle(), QStringLiteral("Options"));
        EXPECT_EQ(Checked(options, 0, IDC_SCALE_ORIGINAL, IDC_SCALE_BEST_FIT), QList<UINT> { IDC_SCALE_MAXIMUM });

        ClickTab(options, 1);
        ASSERT_EQ(options.GetActiveIndex(), 1);
        EXPECT_EQ(Checked(options, 1, IDC_METHOD_ODD, IDC_METHOD_DOUBLE_EVEN), QList<UINT> { IDC_METHOD_DOUBLE_ODD });
        QComboBox* interpolations = Interpolations(options);
        const char* const names[] = { "Reduplicate Lines", "Interpolate", "Interpolate And Sharpen" };
        ASSERT_EQ(interpolations->count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(interpolations->itemText(i), QString::fromLatin1(names[i]));
            // The item data equals the row and is also the number stored: 1 is "Interpolate", the
            // default read at the end, and 2 is the sharpening choice that the Reset test stores.
            EXPECT_EQ(interpolations->itemData(i), QVariant(i));
        }
        EXPECT_EQ(interpolations->currentText(), QStringLiteral("Interpolate"));
        QSlider* sharpen = Sharpen(options);
        EXPECT_EQ(sharpen->value(), 2);
        EXPECT_EQ(sharpen->minimum(), 1);
        EXPECT_EQ(sharpen->maximum(), 5);
        QWidget* label = Control(options, 1, IDC_SHARPEN_LABEL);
        // The enabled state follows the choice in idle time, so each check of it comes after
        // RunUntilIdle; directly after the key it could still be the old one.
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_FALSE(sharpen->isEnabled());
        EXPECT_FALSE(label->isEnabled());
        EXPECT_FALSE(SheetButton(options, ID_APPLY_NOW)->isEnabled()) << "filling is no change";

        interpolations->setFocus();
        // One step down from row 1 reaches row 2, the choice that sharpens; the step up further
        // below goes back to row 1.
        QTest::keyClick(interpolations, Qt::Key_Down);
        EXPECT_EQ(interpolations->currentText(), QStringLiteral("Interpolate And Sharpen"));
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_TRUE(sharpen->isEnabled());
        EXPECT_TRUE(label->isEnabled());
        EXPECT_TRUE(SheetButton(options, ID_APPLY_NOW)->isEnabled());

        QTest::keyClick(interpolations, Qt::Key_Up);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_FALSE(sharpen->isEnabled());
        PressEscape(interpolations);
    });
    EXPECT_EQ(result, int(IDCANCEL));
    EXPECT_EQ(DeinterlaceInterpolate.Get().AsLong(), 1);
}

TEST_F(OptionsSheet, ResetShowsTheDefaultsAndCancelThenStoresNothing)
{
    // All three differ from the defaults 3, 1 and 2, so a control that the page failed to fill, or
    // that Reset missed, would show the wrong value.
    StoreInHive(DeinterlaceMethod, 1);
    StoreInHive(DeinterlaceInterpolate, 2);
    StoreInHive(DeinterlaceSharpen, 5);
    COptionsDialog options;
    options.SetActivePage(1);
    Run(options, [&]() {
        EXPECT_EQ(Checked(options, 1, IDC_METHOD_ODD, IDC_METHOD_DOUBLE_EVEN), QList<UINT> { IDC_METHOD_ODD });
        EXPECT_EQ(Interpolations(options)->currentText(), QStringLiteral("Interpolate And Sharpen"));
        EXPECT_EQ(Sharpen(options)->value(), 5);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_TRUE(Sharpen(options)->isEnabled());

        // An edit not yet stored comes first, so Reset has to replace what the user clicked as
        // well as what was read from the settings.
        Click(Control(options, 1, IDC_METHOD_EVEN));
        Click(Control(options, 1, IDC_OPT_RESET));
        EXPECT_EQ(Checked(options, 1, IDC_METHOD_ODD, IDC_METHOD_DOUBLE_EVEN), QList<UINT> { IDC_METHOD_DOUBLE_ODD });
        EXPECT_EQ(Interpolations(options)->currentText(), QStringLiteral("Interpolate"));
        EXPECT_EQ(Sharpen(options)->value(), 2);
        EXPECT_TRUE(SheetButton(options, ID_APPLY_NOW)->isEnabled());
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_FALSE(Sharpen(options)->isEnabled());
        PressEscape(Control(options, 1, IDC_OPT_RESET));
    });
    // Reset has changed the controls only. The page was never left or applied, so Cancel drops the
    // defaults it showed and 1, 2 and 5 stay.
    EXPECT_EQ(DeinterlaceMethod.Get().AsLong(), 1);
    EXPECT_EQ(DeinterlaceInterpolate.Get().AsLong(), 2);
    EXPECT_EQ(DeinterlaceSharpen.Get().AsLong(), 5);
    EXPECT_EQ(SavedInHive(DeinterlaceMethod), RegistryValue::FromDword(1));
}

// Hears what the views of the player hear.
class CScaleListener : public ISettingsListener {
public:
    // Section and key can be ignored because the listener is registered for a single setting; the
    // values are kept in the order they arrive.
    void OnSettingChanged(const QString&, const QString&, const CSettingValue& value, DWORD) override
    {
        heard.append(value.AsLong());
    }
    QList<LONG> heard;
};

TEST_F(OptionsSheet, ApplyStoresAtOnceAndKeepsTheSheetOpen)
{
    CScaleListener listener;
    // Registered before the dialog exists, so the check for an empty list covers the opening of
    // the sheet as well as the click.
    GetSettings()->AddListener(QString::fromLatin1(VideoScale.section), QString::fromLatin1(VideoScale.key), &listener, 3);
    COptionsDialog options;
    options.SetActivePage(0);
    const int result = Run(options, [&]() {
        Click(Control(options, 0, IDC_SCALE_ORIGINAL));
        QPushButton* apply = SheetButton(options, ID_APPLY_NOW);
        ASSERT_TRUE(apply->isEnabled());
        EXPECT_TRUE(listener.heard.isEmpty()) << "nothing is stored before Apply";
        QTest::mouseClick(apply, Qt::LeftButton);
        EXPECT_EQ(listener.heard, QList<LONG> { 0 });
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_TRUE(options.isVisible());

        Click(Control(options, 0, IDC_SCALE_BEST_FIT));
        QTest::mouseClick(SheetButton(options, IDOK), Qt::LeftButton);
    });
    // The listener lives on the stack while the settings tree outlives the test, so it has to be
    // taken out before returning. A failed ASSERT in the script does not skip this line, since it
    // leaves only the lambda.
    GetSettings()->RemoveListener(&listener);
    EXPECT_EQ(result, int(IDOK));
    // Exactly two reports: 0 from Apply with the original size, 2 from OK with best fit. OK does
    // not report the applied 0 a second time.
    EXPECT_EQ(listener.heard, (QList<LONG> { 0, 2 }));
    EXPECT_EQ(SavedInHive(VideoScale), RegistryValue::FromDword(2));
}

// A keyboard user types the choice's letter and Enter straight after it.
TEST_F(OptionsSheet, AChoiceByItsLetterIsMadeBeforeTheNextKey)
{
    COptionsDialog options;
    options.SetActivePage(0);
    const int result = Run(options, [&]() {
        // QApplication::focusWidget is null while no window of the application has the focus, so
        // the sheet is made active before keys are sent there.
        ShowActive(&options);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier); // "&Original Size"
        // No events are run between the letter and this check, so the choice must be made by the
        // time keyClick returns. If it came later, Enter would close the sheet with the old
        // choice.
        EXPECT_EQ(Checked(options, 0, IDC_SCALE_ORIGINAL, IDC_SCALE_BEST_FIT), QList<UINT> { IDC_SCALE_ORIGINAL });
        EXPECT_EQ(QApplication::focusWidget(), Control(options, 0, IDC_SCALE_ORIGINAL));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(result, int(IDOK));
    EXPECT_EQ(VideoScale.Get().AsLong(), 0);
}

// Leaving page 0 by the tab stores its choice at once, so the later Cancel can drop only what page
// 1 still holds. The scale therefore reads 0 and not its default.
TEST_F(OptionsSheet, APageLeftBeforeCancelKeepsWhatItStored)
{
    COptionsDialog options;
    options.SetActivePage(0);
    Run(options, [&]() {
        Click(Control(options, 0, IDC_SCALE_ORIGINAL));
        ClickTab(options, 1);
        PressEscape(Control(options, 1, IDC_METHOD_ODD));
    });
    EXPECT_EQ(VideoScale.Get().AsLong(), 0);
}

TEST_F(OptionsSheet, AMethodOutOfRangeChecksNoneAndOkStoresTheDefault)
{
    // 7 belongs to none of the method buttons, so the page opens with none checked instead of
    // picking one for the user.
    StoreInHive(DeinterlaceMethod, 7);
    COptionsDialog options;
    options.SetActivePage(1);
    Run(options, [&]() {
        EXPECT_TRUE(Checked(options, 1, IDC_METHOD_ODD, IDC_METHOD_DOUBLE_EVEN).isEmpty());
        QTest::mouseClick(SheetButton(options, IDOK), Qt::LeftButton);
    });
    // Nobody touched the method, yet OK replaces the 7 in the hive by 3, the value of the double
    // odd choice that an empty registry shows.
    EXPECT_EQ(SavedInHive(DeinterlaceMethod), RegistryValue::FromDword(3));
}

TEST_F(OptionsSheet, OpensOnThePageShownWhenItWasLastClosed)
{
    {
        COptionsDialog options;
        // Fixes the starting page, which would otherwise be the one at which an earlier sheet was
        // closed.
        options.SetActivePage(0);
        Run(options, [&]() {
            ClickTab(options, 1);
            QTest::mouseClick(SheetButton(options, IDOK), Qt::LeftButton);
        });
    }
    // The first round expects page 1, left by OK above, and moves to 1 - 1 = 0 before Escape; the
    // second expects 0. SetActivePage is not called here, as it would hide which page was
    // remembered.
    for (const int page : { 1, 0 }) {
        SCOPED_TRACE(page);
        COptionsDialog options;
        Run(options, [&]() {
            EXPECT_EQ(options.GetActiveIndex(), page);
            EXPECT_TRUE(options.GetPage(page)->isVisible());
            // Cancelled on the other page: that one is shown next.
            ClickTab(options, 1 - page);
            PressEscape(options.GetTabControl());
        });
    }
}

} // namespace
