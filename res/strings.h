#pragma once
// The string table: texts by numeric id, in English and German, in the language of the
// thread locale. The texts live in strings_en.ts and strings_de.ts (Qt Linguist, id-based);
// a button's string holds its status prompt, a line feed and its tooltip.

#include "platform/types.h"

#include <QString>

enum StringId : UINT {
    IDS_CRT_LOCALE = 10,     // the C runtime's locale name of the language
    IDS_APP_NAME = 100,      // "Brantlow Vuzu"
    IDS_APP_TITLE = 57344,   // "Brantlow": the profile name of the settings
};

// The text of `id` in the language of the thread locale; English where the German table
// lacks it, empty for an unknown id.
QString LoadString(UINT id);
