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

#include <memory>

namespace {

// The deinterlace page: its sharpen control is enabled while `sharpen` is set.
class CSharpenPage : public CPropPageExt {
public:
    CSharpenPage() : CPropPageExt(IDD_OPT_DEINTERLACE)
    {
        m_commands.OnUpdate(IDC_SHARPEN, [this](CCmdUI* ui) { ui->Enable(sharpen); });
    }

    bool sharpen = false;
    bool refuseToLeave = false;
    int saves = 0;
    int resets = 0;

protected:
    bool DoDataExchange(bool saveAndValidate) override
    {
        if (saveAndValidate)
            ++saves;
        return !(saveAndValidate && refuseToLeave);
    }
    void OnCancel() override { ++resets; }
};

struct CTestSheet {
    explicit CTestSheet(DWORD flags = 0)
    {
        sheet.SetHeaderFlags(flags);
        sheet.AddPage(&view);
        sheet.AddPage(&deinterlace);
    }
    ~CTestSheet() { sheet.hide(); }

    CPropPageExt view { IDD_OPT_VIEW };
    CSharpenPage deinterlace;
    CPropSheetExt sheet { ID_APP_OPTIONS };
};

// Where the page over `tabs` belongs: below the current tab, inside the frame.
QRect PagePlace(const CTabControl* tabs)
{
    QRect area = tabs->geometry();
    area.setTop(area.top() + tabs->GetItemRect(tabs->GetCurSel()).bottom() + 1);
    return QRect(area.left() + 4, area.top() + 2, area.width() - 8, area.height() - 5);
}

struct FlagsRow {
    const char* name;
    DWORD flags;
    bool apply;
    bool help;
};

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
    EXPECT_EQ(GetDlgItem(&test.sheet, ID_APPLY_NOW) != nullptr, row.apply);
    EXPECT_EQ(const_cast<CControlLayout*>(layout)->Find(ID_APPLY_NOW) != nullptr, row.apply);
    EXPECT_EQ(GetDlgItem(&test.sheet, IDHELP) != nullptr, row.help);
    EXPECT_EQ(const_cast<CControlLayout*>(layout)->Find(IDHELP) != nullptr, row.help);
    EXPECT_NE(const_cast<CControlLayout*>(layout)->Find(IDOK), nullptr);
    EXPECT_NE(const_cast<CControlLayout*>(layout)->Find(ID_SHEET_TAB), nullptr);
}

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
    EXPECT_EQ(GetDlgItem(&test.sheet, IDOK)->geometry(), ok.translated(100, 60));
    EXPECT_EQ(test.view.geometry(), page.adjusted(0, 0, 100, 60));

    // A page activated after the resize is placed by the same rule.
    test.sheet.SetActivePage(1);
    EXPECT_EQ(test.deinterlace.geometry(), PagePlace(tabs));
    EXPECT_FALSE(test.view.isVisible());

    // Smaller than it was made it does not become.
    test.sheet.resize(10, 10);
    EXPECT_EQ(test.sheet.size(), test.sheet.ResizeHook().MinimumSize());
}

TEST(Sheet, FixedSheetKeepsItsSizeAndPlacesItsPages)
{
    CTestSheet test;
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

    test.sheet.GetTabControl()->SetCurSel(1);
    EXPECT_TRUE(test.deinterlace.IsCreated());
    EXPECT_EQ(test.sheet.GetActiveIndex(), 1);

    // A page that refuses to be left stays, and the tab with it.
    test.deinterlace.refuseToLeave = true;
    test.sheet.GetTabControl()->SetCurSel(0);
    EXPECT_EQ(test.sheet.GetActiveIndex(), 1);
    EXPECT_EQ(test.sheet.GetTabControl()->GetCurSel(), 1);

    test.deinterlace.refuseToLeave = false;
    const int saves = test.deinterlace.saves;
    test.deinterlace.SetModified();
    EXPECT_TRUE(GetDlgItem(&test.sheet, ID_APPLY_NOW)->isEnabled());
    qobject_cast<QPushButton*>(GetDlgItem(&test.sheet, ID_APPLY_NOW))->click();
    EXPECT_EQ(test.deinterlace.saves, saves + 1);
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

TEST(Sheet, SheetOwningItsPagesAsMembersGoesCleanly)
{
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
    page.SetModified();
    EXPECT_TRUE(page.IsModified());
}

TEST(Sheet, PageOfAModalSheetIsUpdatedWithinOneIdleCycle)
{
    CTestSheet test;
    test.sheet.SetActivePage(1);
    bool disabledFirst = false;
    bool enabledAfter = false;
    QTimer::singleShot(0, &test.sheet, [&]() {
        QWidget* sharpen = GetDlgItem(&test.deinterlace, IDC_SHARPEN);
        RunUntilIdle();
        disabledFirst = sharpen && !sharpen->isEnabled();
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
    ASSERT_TRUE(sharpen->isEnabled());
    QElapsedTimer clock;
    clock.start();
    while (sharpen->isEnabled() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(sharpen->isEnabled());
    EXPECT_GE(clock.elapsed(), 300); // by the timer, not by an idle kick
}

} // namespace
