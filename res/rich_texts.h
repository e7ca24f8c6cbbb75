#pragma once
// The about box's two text pages, HTML in the language of the thread locale.

#include "platform/types.h"

#include <QString>

enum RichTextId : UINT {
    IDR_HELP_TEXT = 165,     // the commands and keys of the player
    IDR_OVERVIEW_TEXT = 166, // what the product is and does
};

// The HTML of text `id`; empty when there is none.
QString LoadRichText(UINT id);
