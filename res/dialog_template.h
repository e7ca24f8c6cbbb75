#pragma once
// Dialog templates as data: every control with its id, kind, rectangle in dialog units,
// text in both languages and style bits. ui/template_builder turns them into widgets.

#include "platform/types.h"
#include "res/res_text.h"

#include <span>

enum class ControlKind : BYTE {
    PushButton,
    CheckBox,
    RadioButton,
    GroupBox,
    Label,          // static text
    IconStatic,     // shows an icon set at run time
    BitmapStatic,   // shows the image named by `image`
    EtchedLine,     // a horizontal separator
    Frame,          // an empty framed rectangle (hosts a child window)
    Edit,
    ComboBox,       // drop-down with an edit field; the height is that of the dropped list
    DropDownList,   // drop-down without an edit field; the height is that of the dropped list
    Trackbar,
    DateTimePicker,
    TabControl,
    RichEdit,
};

// Style bits of a control.
enum ControlStyle : DWORD {
    CS_NONE = 0,
    CS_HIDDEN = 1u << 0,      // created invisible
    CS_DISABLED = 1u << 1,
    CS_GROUP = 1u << 2,       // starts a group (radio buttons, keyboard navigation)
    CS_TABSTOP = 1u << 3,
    CS_DEFAULT = 1u << 4,     // the default push button
    CS_PUSHLIKE = 1u << 5,    // a check box that looks like a push button
    CS_MANUAL = 1u << 6,      // a check box or radio button that clicks do not toggle
    CS_TICK_BOTTOM = 1u << 7, // trackbar ticks below the channel
    CS_READONLY = 1u << 8,
    CS_CENTER = 1u << 9,      // centred text
    CS_RIGHT = 1u << 10,      // right-aligned text
    CS_MULTILINE = 1u << 11,  // text that wraps
    CS_SUNKEN = 1u << 12,     // sunken border
};

// Style bits of a dialog.
enum DialogStyle : DWORD {
    DS_NONE = 0,
    DS_CHILD = 1u << 0,          // a child window (panel or property page), no frame
    DS_CAPTION = 1u << 1,
    DS_SYSMENU = 1u << 2,
    DS_THICKFRAME = 1u << 3,     // resizable
    DS_MINMAXBOX = 1u << 4,
    DS_MODALFRAME = 1u << 5,
    DS_VISIBLE = 1u << 6,
    DS_CLIPCHILDREN = 1u << 7,
    DS_APPWINDOW = 1u << 8,      // shown in the task bar
    DS_CONTROLPARENT = 1u << 9,  // tab navigation enters child dialogs
};

struct CControlTemplate {
    UINT id;
    ControlKind kind;
    short x, y, cx, cy; // dialog units
    CResText text;
    DWORD style = CS_NONE;
    UINT image = 0;     // icon or bitmap id of image statics
};

struct CDialogTemplate {
    UINT id;
    short cx, cy;       // client size in dialog units
    CResText caption;
    const char* fontFace;
    int fontPoints;
    DWORD style;
    std::span<const CControlTemplate> controls;
};

// The template of dialog `id`; null when there is none.
const CDialogTemplate* FindDialogTemplate(UINT id);
