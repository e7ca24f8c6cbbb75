/*
 * Keeps the menus as constant tables, nested from menu to popup to item, and finds a menu by its
 * id.
 */
#include "res/menu_template.h"
#include "res/resource_ids.h"

namespace {

// Items with one text show it in both languages. The separators part the normal rate from the
// slower ones, and those from the faster ones.
constexpr CMenuItemTemplate kRateItems[] = {
    { ID_RATE_100, { "Normal" } },
    { 0, {} },
    { ID_RATE_90, { "90%" } },
    { ID_RATE_75, { "75%" } },
    { ID_RATE_66, { "66%" } },
    { ID_RATE_50, { "50%" } },
    { ID_RATE_33, { "33%" } },
    { ID_RATE_25, { "25%" } },
    { ID_RATE_10, { "10%" } },
    { ID_RATE_3, { "3%" } },
    { 0, {} },
    { ID_RATE_120, { "120%" } },
    { ID_RATE_150, { "150%" } },
    { ID_RATE_200, { "200%" } },
};

constexpr CPopupTemplate kRatePopups[] = {
    { { "Run", "Abspielen" }, kRateItems },
};

constexpr CMenuTemplate kMenus[] = {
    { IDR_MENU_RATE, kRatePopups },
};

} // namespace

const CMenuTemplate* FindMenuTemplate(UINT id)
{
    // Iterates by reference because the address returned must be that of the static entry.
    for (const CMenuTemplate& menu : kMenus) {
        if (menu.id == id)
            return &menu;
    }
    return nullptr;
}
