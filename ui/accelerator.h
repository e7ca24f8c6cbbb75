#pragma once
// Matching key presses against an accelerator table.

#include "platform/types.h"

struct CAcceleratorTable;
class QKeyEvent;

// The command of the entry that `key` matches (key and Ctrl, Shift and Alt exactly); 0
// when none does, for key releases, and without a table.
UINT TranslateAccelerator(const CAcceleratorTable* table, const QKeyEvent* key);
