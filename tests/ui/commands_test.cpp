// The command layer on real controls and menus: handler lookup, the update pass with and
// without disabling commands nobody handles, and the update of popup menu items.

#include "res/resource_ids.h"
#include "tests/row_name.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialog.h"
#include "ui/dlg_item.h"
#include "ui/popup_menu.h"
#include "ui/update_controls.h"

#include <QAction>
#include <QMenu>

namespace {

TEST(Commands, LaterHandlersTakeThePlaceOfEarlierOnesAndRangesMatch)
{
    CCommandMap map;
    std::vector<UINT> ran;
    map.OnCommand(ID_HELP, [&ran]() { ran.push_back(1); });
    map.OnCommand(ID_HELP, [&ran]() { ran.push_back(2); });
    // Both ends belong to the range: ID_RATE_3 is its last id, so ID_RATE_3 + 1 below finds no
    // handler.
    map.OnCommandRange(ID_RATE_100, ID_RATE_3, [&ran](UINT id) { ran.push_back(id); });
    map.OnControl(EN_CHANGE, IDC_OPEN, [&ran]() { ran.push_back(3); });

    EXPECT_TRUE(map.Dispatch(ID_HELP, CN_COMMAND, nullptr, false));
    EXPECT_TRUE(map.Dispatch(ID_RATE_66, CN_COMMAND, nullptr, false));
    EXPECT_FALSE(map.Dispatch(ID_RATE_3 + 1, CN_COMMAND, nullptr, false));
    // A notification code other than the one registered is not handled.
    EXPECT_FALSE(map.Dispatch(IDC_OPEN, CN_COMMAND, nullptr, false));
    EXPECT_TRUE(map.Dispatch(IDC_OPEN, EN_CHANGE, nullptr, false));
    // A probe finds the handler without running it.
    EXPECT_TRUE(map.Dispatch(ID_RATE_50, CN_COMMAND, nullptr, true));
    // An update request without its CCmdUI is not handled.
    map.OnUpdate(ID_HELP, [](CCmdUI* ui) { ui->Enable(false); });
    EXPECT_FALSE(map.Dispatch(ID_HELP, CN_UPDATE_COMMAND_UI, nullptr, false));
    // One entry for each call that ran: 2 from the later ID_HELP handler, the id passed to the
    // range handler, and 3 from the edit notification. The probe of ID_RATE_50 left nothing.
    EXPECT_EQ(ran, (std::vector<UINT> { 2, ID_RATE_66, 3 }));
}

// The handlers the bar's own map has in this test: Mark Begin runs, Open has an update
// handler that enables it but no command handler.
class CUpdateTarget : public CCmdTarget {
public:
    CUpdateTarget()
    {
        m_commands.OnCommand(IDC_MARK_BEGIN, []() { });
        // IDC_RELOAD has no command handler, yet it ends up enabled: an update handler that calls
        // Enable has the last word.
        m_commands.OnUpdate(IDC_RELOAD, [](CCmdUI* ui) { ui->Enable(true); });
        // This handler sets the check state without calling Enable, so IDC_FIND still counts as
        // unhandled and is disabled when that is requested.
        m_commands.OnUpdate(IDC_FIND, [](CCmdUI* ui) { ui->SetCheck(1); });
    }
};

struct UpdateRow {
    const char* name;
    UINT control;
    // Passed on to UpdateDialogControls; with false a control without handlers keeps its state, as
    // the two IDC_OPEN rows show.
    bool disableIfNoHandler;
    bool enabled;
};

void PrintTo(const UpdateRow& row, std::ostream* out)
{
    *out << row.name;
}

class UpdateControlsTest : public ::testing::TestWithParam<UpdateRow> { };

TEST_P(UpdateControlsTest, CommandsWithoutHandlersAreDisabledOnRequest)
{
    const UpdateRow& row = GetParam();
    CDialog bar(IDD_PLAYER_BAR);
    ASSERT_TRUE(bar.Create());
    CUpdateTarget target;
    UpdateDialogControls(&bar, &target, row.disableIfNoHandler);
    EXPECT_EQ(GetDlgItem(&bar, row.control)->isEnabled(), row.enabled);
}

// The last three rows set apart controls that issue commands from those that hold data: with no
// handler for any of them, the manual check box is disabled, while the automatic one and the combo
// box stay enabled.
INSTANTIATE_TEST_SUITE_P(Commands, UpdateControlsTest,
    ::testing::Values(
        UpdateRow { "handled_button", IDC_MARK_BEGIN, true, true },
        UpdateRow { "unhandled_button", IDC_OPEN, true, false },
        UpdateRow { "unhandled_button_kept", IDC_OPEN, false, true },
        UpdateRow { "update_handler_decides", IDC_RELOAD, true, true },
        UpdateRow { "update_without_enable_disables", IDC_FIND, true, false },
        UpdateRow { "manual_check_box_is_a_command", IDC_BEGIN, true, false },
        UpdateRow { "automatic_check_box_holds_data", IDC_PAUSE, true, true },
        UpdateRow { "combo_box_is_no_command", IDC_RECENT_FILES, true, true }),
    RowName());

TEST(Commands, DisablingTheFocusedControlMovesTheFocusOn)
{
    CDialog bar(IDD_PLAYER_BAR);
    ASSERT_TRUE(bar.Create());
    // A widget reports focus only in an active window, so the bar is shown and activated before
    // the focus is set.
    ShowActive(&bar);
    GetDlgItem(&bar, IDC_OPEN)->setFocus();
    ASSERT_TRUE(GetDlgItem(&bar, IDC_OPEN)->hasFocus());
    CUpdateTarget target;
    UpdateDialogControls(&bar, &target, true);
    EXPECT_FALSE(GetDlgItem(&bar, IDC_OPEN)->isEnabled());
    // Two checks, because the focus must land on some widget and not simply vanish with the
    // disabled button.
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_NE(QApplication::focusWidget(), GetDlgItem(&bar, IDC_OPEN));
}

class CRateTarget : public CCmdTarget {
public:
    CRateTarget()
    {
        // Records the ids in the order of the pass and checks the item for 50% alone; it never
        // calls Enable.
        m_commands.OnUpdateRange(ID_RATE_100, ID_RATE_3, [this](CCmdUI* ui) {
            updated.push_back(ui->Id());
            ui->SetCheck(ui->Id() == ID_RATE_50);
        });
        m_commands.OnUpdate(ID_RATE_200, [this](CCmdUI* ui) {
            updated.push_back(ui->Id());
            ui->Enable(false);
        });
        // Removes the item after its own, which then must neither be updated nor skip another.
        m_commands.OnUpdate(ID_RATE_90, [this](CCmdUI* ui) {
            updated.push_back(ui->Id());
            QMenu* popup = qobject_cast<QMenu*>(ui->Action()->parent());
            // Index 0 is ID_RATE_100, 1 a separator and 2 the item being updated, so index 3 is
            // the one after it. Removing it during the pass shifts the later items down by one.
            popup->removeAction(popup->actions().at(3));
        });
    }
    std::vector<UINT> updated;
};

TEST(Commands, PopupItemsAreUpdatedBeforeTheyShow)
{
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_MENU_RATE);
    ASSERT_NE(menu, nullptr);
    // An id without a menu template gives null, which callers have to check.
    EXPECT_EQ(LoadMenu(4711), nullptr);
    QMenu* popup = GetSubMenu(menu.get(), 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 14);
    EXPECT_EQ(GetMenuItemID(popup->actions().front()), UINT(ID_RATE_100));
    EXPECT_TRUE(popup->actions().at(1)->isSeparator());

    CRateTarget target;
    UpdateMenuItems(popup, &target);
    const std::vector<UINT> expected { ID_RATE_100, ID_RATE_90, ID_RATE_66, ID_RATE_50, ID_RATE_33, ID_RATE_25,
                                       ID_RATE_10, ID_RATE_3, ID_RATE_120, ID_RATE_150, ID_RATE_200 };
    // Of the 14 entries one is removed during the pass and 13 remain; the separator at index 1 is
    // among those not recorded, leaving these 11 in menu order.
    EXPECT_EQ(target.updated, expected);
    auto item = [popup](UINT id) -> QAction* {
        for (QAction* action : popup->actions()) {
            if (GetMenuItemID(action) == id)
                return action;
        }
        return nullptr;
    };
    EXPECT_TRUE(item(ID_RATE_50)->isChecked());
    EXPECT_FALSE(item(ID_RATE_66)->isChecked());
    EXPECT_FALSE(item(ID_RATE_200)->isEnabled());
    // Its update handler only sets the check state and no command handler exists, yet the item
    // stays enabled, unlike a dialog control updated with disabling requested.
    EXPECT_TRUE(item(ID_RATE_150)->isEnabled());
}

} // namespace
