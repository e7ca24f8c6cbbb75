#pragma once
// The user-interface language of the process (the thread locale) and the C runtime's
// locale, which decides the decimal separator of numbers the player shows.

#include "platform/types.h"

#include <QString>

// The language strings and dialogs appear in; until set, the system's language
// (German systems 1031, every other one 1033).
void SetThreadLocale(LCID lcid);
LCID GetThreadLocale();
bool IsGermanLocale(LCID lcid);

// Applies a locale named as the C runtime of Windows names it ("english_us",
// "german_germany") by the matching POSIX locale. False when this machine lacks it; the
// decimal separator then still follows the named language.
bool SetCRuntimeLocale(const QString& name);
// The decimal separator of the C runtime's locale as last set.
QChar GetDecimalSeparator();
