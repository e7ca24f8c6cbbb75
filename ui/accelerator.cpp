/*
 * Finds the command for a key press by walking the table in order, so the first of two entries
 * with the same keys wins.
 */
#include "ui/accelerator.h"

#include "res/accelerators.h"

#include <QKeyEvent>

UINT TranslateAccelerator(const CAcceleratorTable* table, const QKeyEvent* key)
{
    if (!table || !key || key->type() != QEvent::KeyPress)
        return 0;
    // Other flags, such as the keypad's, are masked out on both sides.
    constexpr Qt::KeyboardModifiers kCompared = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & kCompared;
    for (const CAccelerator& entry : table->entries) {
        if (entry.keys.key() == key->key() && (entry.keys.keyboardModifiers() & kCompared) == modifiers)
            return entry.command;
    }
    return 0;
}
