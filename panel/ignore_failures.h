#pragma once
// What the user's input or a timer asks of the engine: a media call that fails leaves the
// video as it was, and the user interface goes on.

#include "platform/errors/exception.h"

template <typename Action>
void IgnoringMediaFailures(Action action)
{
    try {
        action();
    } catch (const CException&) {
    }
}
