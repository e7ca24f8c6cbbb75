// Property sheets with real pages: the layout items the header flags decide, the page
// placement rule after resizing, fixed sheets, page changes, and idle updates of pages in
// modal and modeless sheets.

#include "res/resource_ids.h"
#include "tests/row_name.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dlg_item.h"
#include "ui/prop_page_ext.h"
#include "ui/prop_sheet_ext.h"
#include "ui/tab_control.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The deinterlace page: its sharpen control is enabled while `sharpen` is set.
class CSharpenPage : public CPropPageExt {
public:
    CSharpenPage() : CPropPageExt(IDD_OPT_DEINTERLACE)
    {
        // The handler reads the field each time the update runs. Setting the field alone changes
        // nothing on the screen, and the idle tests at the end rely on that delay.
        m_commands.OnUpdate(IDC_SHARPEN, [this](CCmdUI* ui) { ui->Enable(sharpen); });
    }

    bool sharpen = false;
    bool refuseToLeave = false;
    int saves = 0;
    int resets = 0;

protected:
    // A refused save is counted as well. Filling the page always succeeds, so refuseToLeave can
    // block leaving a page but not showing it.
    bool DoDataExchange(bool saveAndValidate) override
    {
        if (saveAndValidate)
            ++saves;
        return !(saveAndValidate && refuseToLeave);
    }
    void OnCancel() override { ++resets; }
};

struct CTestSheet {
    // Neither creates nor shows the sheet, so a test can still call SetResizable or choose a page
    // before it calls Create or DoModal.
    explicit CTestSheet(DWORD flags = 0)
    {
        sheet.SetHeaderFlags(flags);
        sheet.AddPage(&view);
        sheet.AddPage(&deinterlace);
    }
    // Hides the sheet while both pages are still whole, before any member is destroyed.
    ~CTestSheet() { sheet.hide(); }

    // The pages are declared before the sheet, so the sheet is destroyed first and never holds a
    // pointer to a page that is gone.
    CPropPageExt view { IDD_OPT_VIEW };
    CSharpenPage deinterlace;
    CPropSheetExt sheet { ID_APP_OPTIONS };
};

// Where the page over `tabs` belongs: below the current tab, inside the frame.
QRect PagePlace(const CTabControl* tabs)
{
    QRect area = tabs->geometry();
    // QRect::bottom is the last row inside the rectangle, hence the + 1 to get below the tab.
    area.setTop(area.top() + tabs->GetItemRect(tabs->GetCurSel()).bottom() + 1);
    // Leaves 4 pixels at the left and right, 2 above and 3 below. Tabs at (10, 10) of size 300 by
    // 200 with a current tab ending at 20 give an area from 31 with height 179, and so a page at
    // (14, 33) of size 292 by 174.
    return QRect(area.left() + 4, area.top() + 2, area.width() - 8, area.height() - 5);
}

struct FlagsRow {
    const char* name;
    DWORD flags;
    bool apply;
    bool help;
};

// Found by GoogleTest through the argument type, so a failure shows the row's name instead of its
// bytes.
void PrintTo(const FlagsRow& row, std::ostream* out)
{
    *out << row.name;
}

class SheetFlagsTest : public ::testing::TestWithParam<FlagsRow> { };

TEST_P(SheetFlagsTest, ApplyAndHelpFollowTheHeaderFlags)
{
    const FlagsRow& row = GetParam();
    CTestSheet test(row.flags);
    test.sheet.Create();
    const CControlLayout* layout = test.sheet.ResizeHook().Layout();
    ASSERT_NE(layout, nullptr);
    // Each button is looked up twice, as a child of the sheet and as an item of its layout. A
    // button known to only one of them would be missing or would not move with the sheet.
    EXPECT_EQ(GetDlgItem(&test.sheet, ID_APPLY_NOW) != nullptr, row.apply);
    EXPECT_EQ(const_cast<CControlLayout*>(layout)->Find(ID_APPLY_NOW) != nullptr, row.apply);
    EXPECT_EQ(GetDlgItem(&test.sheet, IDHELP) != nullptr, row.help);
    EXPECT_EQ(const_cast<CControlLayout*>(layout)->Find(IDHELP) != nullptr, row.help);
    EXPECT_NE(const_cast<CControlLayout*>(layout)->Find(IDOK), nullptr);
    EXPECT_NE(const_cast<CControlLayout*>(layout)->Find(ID_SHEET_TAB), nullptr);
}

// Apply is there unless its flag takes it away, Help only when its flag asks for it; the last row
// shows that the two flags do not disturb each other.
INSTANTIATE_TEST_SUITE_P(Sheet, SheetFlagsTest,
    ::testing::Values(FlagsRow { "default", 0, true, false },
                      FlagsRow { "no_apply", PSH_NOAPPLYNOW, false, false },
                      FlagsRow { "help", PSH_HASHELP, true, true },
                      FlagsRow { "help_no_apply", PSH_NOAPPLYNOW | PSH_HASHELP, false, true }),
    RowName());

TEST(Sheet, CurrentPageFollowsTheTabControlWhenTheSheetGrows)
{
    CTestSheet test;
    test.sheet.Create();
    ProcessEvents();
    const CTabControl* tabs = test.sheet.GetTabControl();
    EXPECT_EQ(test.view.geometry(), PagePlace(tabs));
    const QRect ok = GetDlgItem(&test.sheet, IDOK)->geometry();
    const QRect page = test.view.geometry();

    test.sheet.resize(test.sheet.size() + QSize(100, 60));
    ProcessEvents();
    // The button keeps its distance to the lower right corner and so moves by the whole growth,
    // while the page keeps its upper left corner and is stretched by the same 100 and 60.
    EXPECT_EQ(GetDlgItem(&test.sheet, IDOK)->geometry(), ok.translated(100, 60));
    EXPECT_EQ(test.view.geometry(), page.adjusted(0, 0, 100, 60));

    // A page activated after the resize is placed by the same rule.
    test.sheet.SetActivePage(1);
    // This page was not showing during the resize, so its place must come from the present size of
    // the tabs.
    EXPECT_EQ(test.deinterlace.geometry(), PagePlace(tabs));
    EXPECT_FALSE(test.view.isVisible());

    // Smaller than it was made it does not become.
    test.sheet.resize(10, 10);
    EXPECT_EQ(test.sheet.size(), test.sheet.ResizeHook().MinimumSize());
}

TEST(Sheet, FixedSheetKeepsItsSizeAndPlacesItsPages)
{
    CTestSheet test;
    // Set before Create, so the sheet is fixed from the start; the size it gets there is the one
    // that the later resize must not change.
    test.sheet.SetResizable(false);
    test.sheet.Create();
    const QSize made = test.sheet.size();
    test.sheet.resize(made + QSize(100, 60));
    EXPECT_EQ(test.sheet.size(), made);
    test.sheet.SetActivePage(1);
    EXPECT_EQ(test.deinterlace.geometry(), PagePlace(test.sheet.GetTabControl()));
    // Switched back to resizable, it grows again.
    test.sheet.SetResizable(true);
    test.sheet.resize(made + QSize(100, 60));
    EXPECT_EQ(test.sheet.size(), made + QSize(100, 60));
}

TEST(Sheet, PagesAreCreatedWhenFirstShownAndLeavingStoresTheirData)
{
    CTestSheet test;
    test.sheet.Create();
    EXPECT_TRUE(test.view.IsCreated());
    EXPECT_FALSE(test.deinterlace.IsCreated());

    // Goes through the tab control instead of SetActivePage, so the sheet has to follow a change
    // that starts at the tabs.
    test.sheet.GetTabControl()->SetCurSel(1);
    EXPECT_TRUE(test.deinterlace.IsCreated());
    EXPECT_EQ(test.sheet.GetActiveIndex(), 1);

    // A page that refuses to be left stays, and the tab with it.
    test.deinterlace.refuseToLeave = true;
    test.sheet.GetTabControl()->SetCurSel(0);
    EXPECT_EQ(test.sheet.GetActiveIndex(), 1);
    // The tab has to go back along with the refusal; otherwise it would name page 0 while the
    // sheet still shows page 1.
    EXPECT_EQ(test.sheet.GetTabControl()->GetCurSel(), 1);

    test.deinterlace.refuseToLeave = false;
    // The refused attempt above has already counted a save, so Apply is measured from here by the
    // difference.
    const int saves = test.deinterlace.saves;
    test.deinterlace.SetModified();
    EXPECT_TRUE(GetDlgItem(&test.sheet, ID_APPLY_NOW)->isEnabled());
    qobject_cast<QPushButton*>(GetDlgItem(&test.sheet, ID_APPLY_NOW))->click();
    EXPECT_EQ(test.deinterlace.saves, saves + 1);
    // Apply stores the page once and turns itself off again, but unlike OK it leaves the sheet
    // open.
    EXPECT_FALSE(GetDlgItem(&test.sheet, ID_APPLY_NOW)->isEnabled());
    EXPECT_TRUE(test.sheet.isVisible());

    // Esc in a page cancels the sheet, not the page.
    ShowActive(&test.sheet);
    GetDlgItem(&test.deinterlace, IDC_INTERPOLATE)->setFocus();
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(test.deinterlace.resets, 1);
    EXPECT_FALSE(test.sheet.isVisible());
    EXPECT_EQ(test.sheet.result(), int(IDCANCEL));
}

struct PageKeyRow {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int from;
    int to;
};

void PrintTo(const PageKeyRow& row, std::ostream* out)
{
    *out << row.name;
}

class SheetPageKeysTest : public ::testing::TestWithParam<PageKeyRow> { };

// Keys pressed in a control of the page, as the keyboard user of a sheet turns its pages;
// the last page turns round to the first and back.
TEST_P(SheetPageKeysTest, TurnThePagesFromAnyControl)
{
    const PageKeyRow& row = GetParam();
    CTestSheet test;
    test.sheet.Create();
    test.sheet.SetActivePage(row.from);
    ShowActive(&test.sheet);
    // Both pages carry a button with this id, so the same lookup works whichever page a row starts
    // from.
    QWidget* control = GetDlgItem(test.sheet.GetPage(row.from), IDC_OPT_RESET);
    ASSERT_NE(control, nullptr);
    control->setFocus();
    QTest::keyClick(control, row.key, row.modifiers);
    EXPECT_EQ(test.sheet.GetActiveIndex(), row.to);
    EXPECT_EQ(test.sheet.GetTabControl()->GetCurSel(), row.to);
    EXPECT_TRUE(test.sheet.GetPage(row.to)->isVisible());
    EXPECT_FALSE(test.sheet.GetPage(row.from)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), test.sheet.GetTabControl()->focusProxy()) << "the tabs have the keyboard";

    // From the tabs the same key turns on.
    QTest::keyClick(QApplication::focusWidget(), row.key, row.modifiers);
    // Works because the sheet has two pages: page down takes 0 to 1, and once more from the last
    // page round to 0. With a third page, the second press would not lead back to the start.
    EXPECT_EQ(test.sheet.GetActiveIndex(), row.from);
}

// Qt delivers Tab with Shift as Key_Backtab, so the backward rows name that key and not Key_Tab.
INSTANTIATE_TEST_SUITE_P(Sheet, SheetPageKeysTest,
    ::testing::Values(PageKeyRow { "ctrl_tab", Qt::Key_Tab, Qt::ControlModifier, 0, 1 },
                      PageKeyRow { "ctrl_tab_round", Qt::Key_Tab, Qt::ControlModifier, 1, 0 },
                      PageKeyRow { "ctrl_shift_tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 0 },
                      PageKeyRow { "ctrl_shift_tab_round", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, 1 },
                      PageKeyRow { "ctrl_page_down", Qt::Key_PageDown, Qt::ControlModifier, 0, 1 },
                      PageKeyRow { "ctrl_page_up", Qt::Key_PageUp, Qt::ControlModifier, 1, 0 }),
    RowName());

TEST(Sheet, TabWalksThePageTheTabsAndTheButtons)
{
    CTestSheet test;
    test.sheet.Create();
    ShowActive(&test.sheet);
    QWidget* reset = GetDlgItem(&test.view, IDC_OPT_RESET);
    reset->setFocus();
    QList<QWidget*> reached;
    // Stops at the first widget met twice. The limit of 8 ends the walk if the focus never comes
    // round, and the check for reset below then fails.
    for (int i = 0; i < 8 && !reached.contains(QApplication::focusWidget()); ++i) {
        reached.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.contains(test.sheet.GetTabControl()->focusProxy()));
    EXPECT_TRUE(reached.contains(GetDlgItem(&test.sheet, IDOK)));
    EXPECT_TRUE(reached.contains(GetDlgItem(&test.view, IDC_SCALE_ORIGINAL)));
    // It must be the first widget that is met again; coming back to a later one would mean that
    // the focus circles in a part of the sheet.
    EXPECT_EQ(QApplication::focusWidget(), reset) << "round to where it started";
    // Without Ctrl, Tab and PageDown leave the page where it is.
    QTest::keyClick(reset, Qt::Key_PageDown);
    EXPECT_EQ(test.sheet.GetActiveIndex(), 0);
}

TEST(Sheet, SheetOwningItsPagesAsMembersGoesCleanly)
{
    // The opposite order to CTestSheet: members of a derived class are destroyed before its base,
    // so the base part of the sheet is still there when its pages have gone.
    class COwningSheet : public CPropSheetExt {
    public:
        COwningSheet() : CPropSheetExt(ID_APP_OPTIONS)
        {
            AddPage(&m_view);
            AddPage(&m_deinterlace);
        }

    private:
        CPropPageExt m_view { IDD_OPT_VIEW };
        CSharpenPage m_deinterlace;
    };
    auto sheet = std::make_unique<COwningSheet>();
    sheet->Create();
    // Shows the second page as well, so that both pages have been created by the time the sheet is
    // destroyed.
    sheet->SetActivePage(1);
    EXPECT_EQ(sheet->GetPageCount(), 2);
    sheet.reset();

    // A page outliving its sheet can still be marked.
    CSharpenPage page;
    {
        CPropSheetExt shortLived(ID_APP_OPTIONS);
        shortLived.AddPage(&page);
        shortLived.Create();
    }
    // SetModified turns on Apply while there is a sheet. Here the sheet is gone, so the page must
    // only note the change and not reach for it.
    page.SetModified();
    EXPECT_TRUE(page.IsModified());
}

TEST(Sheet, PageOfAModalSheetIsUpdatedWithinOneIdleCycle)
{
    CTestSheet test;
    test.sheet.SetActivePage(1);
    // The results are kept in flags and checked after the modal loop has ended. A missing control
    // leaves both false, so it fails the test without being dereferenced.
    bool disabledFirst = false;
    bool enabledAfter = false;
    QTimer::singleShot(0, &test.sheet, [&]() {
        QWidget* sharpen = GetDlgItem(&test.deinterlace, IDC_SHARPEN);
        RunUntilIdle();
        disabledFirst = sharpen && !sharpen->isEnabled();
        // Changes only the field; the control has to follow within the single RunUntilIdle after
        // it.
        test.deinterlace.sharpen = true;
        RunUntilIdle();
        enabledAfter = sharpen && sharpen->isEnabled();
        test.sheet.reject();
    });
    EXPECT_EQ(test.sheet.DoModal(), int(IDCANCEL));
    EXPECT_TRUE(disabledFirst);
    EXPECT_TRUE(enabledAfter);
}

TEST(Sheet, PagesOfAModelessSheetAreUpdatedByItsTimer)
{
    CTestSheet test;
    test.sheet.SetActivePage(1);
    test.sheet.Create();
    QWidget* sharpen = GetDlgItem(&test.deinterlace, IDC_SHARPEN);
    ASSERT_NE(sharpen, nullptr);
    // Creating the page leaves the control enabled although sharpen is false, so the first update
    // is what turns it off and the loop below can wait for it.
    ASSERT_TRUE(sharpen->isEnabled());
    QElapsedTimer clock;
    clock.start();
    // Ends with the first update or after two seconds, so a sheet that is never updated fails the
    // check instead of hanging the test.
    while (sharpen->isEnabled() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(sharpen->isEnabled());
    EXPECT_GE(clock.elapsed(), 300); // by the timer, not by an idle kick
}

} // namespace
