#pragma once
// Accelerator tables as data: a key with its modifiers and the command it sends.

#include "platform/types.h"

#include <QKeyCombination>

#include <span>

struct CAccelerator {
    QKeyCombination keys; // Ctrl, Shift and Alt must match exactly
    UINT command;
};

struct CAcceleratorTable {
    UINT id;
    std::span<const CAccelerator> entries;
};

// The table `id`; null when there is none.
const CAcceleratorTable* FindAcceleratorTable(UINT id);
