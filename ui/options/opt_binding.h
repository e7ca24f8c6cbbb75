#pragma once
// One control of an options page, or one group of radio buttons, tied to a settings key:
// how the key's value goes into the control and how the control's state comes back out.

#include "platform/types.h"
#include "settings/setting_value.h"

#include <QString>

class CDialog;
class QWidget;

// The kinds of control a binding serves; 8 is not used.
enum COptBindKind : int {
    BIND_EDIT = 1,       // edit field: its text
    BIND_COMBO_TEXT = 2, // combo box: the item of that text; its text
    BIND_COMBO_DATA = 4, // combo box: the first item of that item data; the selected item's data
    BIND_CHECK = 16,     // check box: checked or not
    BIND_RADIO = 32,     // radio group: the n-th button stands for base + n
    BIND_SLIDER = 64,    // trackbar: its position
};

struct COptBinding {
    UINT controlId;   // the control, or the first radio button of a group
    UINT lastId;      // the last radio button of a group; 0 otherwise
    int base;         // the value of a group's first radio button; 0 otherwise
    int kind;         // a COptBindKind
    QString section;
    QString key;
    CSettingValue defaultValue; // when the key is absent, and for Reset

    // True when `id` is the control, or a later button of the radio group.
    bool Covers(UINT id) const;
    // Puts `value` into `control` of `page`.
    void Load(const CDialog& page, QWidget* control, const CSettingValue& value) const;
    // What `control` of `page` holds now; the default where it holds no valid choice.
    CSettingValue Store(const CDialog& page, QWidget* control) const;
};
