/*
 * Finds a dialog template by id with a linear scan over pointers to the constants that the
 * templates_*.cpp files define.
 */
#include "res/template_set.h"

const CDialogTemplate* FindDialogTemplate(UINT id)
{
    static const CDialogTemplate* const templates[] = {
        &kMainTemplate,  &kPlayerViewTemplate, &kPlayerBarTemplate, &kSearchProgressTemplate,
        &kOptViewTemplate, &kOptDeInterlaceTemplate, &kAboutTemplate,
    };
    for (const CDialogTemplate* dialog : templates) {
        if (dialog->id == id)
            return dialog;
    }
    return nullptr;
}
