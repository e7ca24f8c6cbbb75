/*
 * Maps key combinations to command ids as constant data, without handling key events here. A
 * caller passes a table id to the lookup, which goes through the list of tables and hands back the
 * matching one, whose entries pair each combination with its command. Everything is built at
 * compile time and never changes, so no set-up call has to come first.
 */
#include "res/accelerators.h"

#include "res/resource_ids.h"

namespace {

// Modifiers must match exactly, so a key that works with and without Ctrl needs a row for each:
// Home and Ctrl+Home both send IDC_BEGIN. No combination appears twice, so the order of rows
// decides nothing.
constexpr CAccelerator kBarKeys[] = {
    { Qt::CTRL | Qt::Key_0, ID_RATE_100 },
    { Qt::CTRL | Qt::Key_1, ID_RATE_10 },
    { Qt::CTRL | Qt::Key_2, ID_RATE_25 },
    { Qt::CTRL | Qt::Key_3, ID_RATE_33 },
    { Qt::CTRL | Qt::Key_5, ID_RATE_50 },
    { Qt::CTRL | Qt::Key_6, ID_RATE_66 },
    { Qt::CTRL | Qt::Key_7, ID_RATE_75 },
    { Qt::CTRL | Qt::Key_9, ID_RATE_90 },
    { Qt::CTRL | Qt::Key_B, IDC_MARK_BEGIN },
    { Qt::CTRL | Qt::Key_E, IDC_MARK_END },
    { Qt::CTRL | Qt::Key_D, IDC_DEINTERLACE },
    { Qt::CTRL | Qt::Key_F, IDC_FIND },
    { Qt::CTRL | Qt::Key_L, IDC_CONTINUOUS },
    { Qt::CTRL | Qt::Key_O, IDC_OPEN },
    { Qt::CTRL | Qt::Key_S, IDC_SYNC },
    { QKeyCombination(Qt::Key_Space), ID_PLAY_PAUSE },
    { QKeyCombination(Qt::Key_Home), IDC_BEGIN },
    { Qt::CTRL | Qt::Key_Home, IDC_BEGIN },
    { QKeyCombination(Qt::Key_PageUp), IDC_BACK },
    { Qt::CTRL | Qt::Key_PageUp, IDC_BACK },
    { QKeyCombination(Qt::Key_Left), IDC_STEP_BACK },
    { QKeyCombination(Qt::Key_Up), IDC_STEP_BACK },
    { Qt::CTRL | Qt::Key_Left, IDC_STEP_BACK },
    { Qt::CTRL | Qt::Key_Up, IDC_STEP_BACK },
    { QKeyCombination(Qt::Key_Right), IDC_STEP_FORWARD },
    { QKeyCombination(Qt::Key_Down), IDC_STEP_FORWARD },
    { Qt::CTRL | Qt::Key_Right, IDC_STEP_FORWARD },
    { Qt::CTRL | Qt::Key_Down, IDC_STEP_FORWARD },
    { QKeyCombination(Qt::Key_PageDown), IDC_FORWARD },
    { Qt::CTRL | Qt::Key_PageDown, IDC_FORWARD },
    { QKeyCombination(Qt::Key_End), IDC_END },
    { Qt::CTRL | Qt::Key_End, IDC_END },
    { QKeyCombination(Qt::Key_F2), IDC_TWO_WINDOWS },
    { QKeyCombination(Qt::Key_F5), ID_REFRESH },
};

// A key set can be found only once it is listed here with its id.
constexpr CAcceleratorTable kTables[] = {
    { IDR_ACCEL_BAR, kBarKeys },
};

} // namespace

// The result points into static data: it stays valid while the program runs, and the caller must
// not free it.
const CAcceleratorTable* FindAcceleratorTable(UINT id)
{
    for (const CAcceleratorTable& table : kTables) {
        if (table.id == id)
            return &table;
    }
    return nullptr;
}
