#pragma once
// The dialog templates of the application, one translation unit per window family.

#include "res/dialog_template.h"

extern const CDialogTemplate kMainTemplate;
extern const CDialogTemplate kPlayerViewTemplate;
extern const CDialogTemplate kPlayerBarTemplate;
extern const CDialogTemplate kSearchProgressTemplate;
extern const CDialogTemplate kOptViewTemplate;
extern const CDialogTemplate kOptDeInterlaceTemplate;
extern const CDialogTemplate kAboutTemplate;
