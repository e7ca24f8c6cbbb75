#pragma once
// A text of a resource in both languages of the user interface.

#include <QString>

struct CResText {
    const char* english = nullptr; // UTF-8; null is an empty text
    const char* german = nullptr;  // UTF-8; null means the English text serves

    // The text in the language of the thread locale.
    QString Get() const;
};
