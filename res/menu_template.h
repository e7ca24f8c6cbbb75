#pragma once
// Menus as data: each menu is a list of popups, each popup a list of items.

#include "platform/types.h"
#include "res/res_text.h"

#include <span>

struct CMenuItemTemplate {
    UINT command;   // 0 is a separator
    CResText text;
};

struct CPopupTemplate {
    CResText text;
    std::span<const CMenuItemTemplate> items;
};

struct CMenuTemplate {
    UINT id;
    std::span<const CPopupTemplate> popups;
};

// The menu `id`; null when there is none.
const CMenuTemplate* FindMenuTemplate(UINT id);
