// The about box.

#include "res/resource_ids.h"
#include "res/template_set.h"

namespace {

// Each rectangle is x, y, width, height. With a margin of 7 in the 300 unit wide client area,
// full-width controls run from 7 to 293 (7 + 286). The rich edit lies within the tab control: it
// ends at 173 (76 + 97), above the tab control's bottom edge at 178 (60 + 118), so moving one
// means moving the other. Image statics need the style written out, even as CS_NONE, because the
// image id is the field after it. A hex escape takes in every hex digit that follows, so the
// character after one must not be such a digit.
constexpr CControlTemplate kControls[] = {
    { IDOK, ControlKind::PushButton, 243, 7, 50, 14, { "OK" }, CS_DEFAULT | CS_TABSTOP },
    { IDC_ABOUT_ICON, ControlKind::IconStatic, 7, 7, 28, 24, {}, CS_NONE, IDI_APP },
    { IDC_ABOUT_APP_NAME, ControlKind::Label, 42, 7, 190, 14, { "<AppName>" } },
    { IDC_ABOUT_VERSION_LABEL, ControlKind::Label, 42, 23, 30, 8, { "Version" } },
    { IDC_ABOUT_VERSION, ControlKind::Label, 74, 23, 60, 8, {} },
    { IDC_STATIC, ControlKind::Label, 42, 34, 190, 16,
      { "Copyright \xC2\xA9 Harlo Quendel GmbH.\nAll rights reserved.",
        "Copyright \xC2\xA9 Harlo Quendel GmbH.\nAlle Rechte vorbehalten." },
      CS_MULTILINE },
    { IDC_ABOUT_LINE_TOP, ControlKind::EtchedLine, 7, 54, 286, 1, {} },
    { IDC_ABOUT_TABS, ControlKind::TabControl, 7, 60, 286, 118, {}, CS_TABSTOP },
    { IDC_ABOUT_TEXT, ControlKind::RichEdit, 12, 76, 276, 97, {}, CS_READONLY | CS_TABSTOP | CS_SUNKEN },
    { IDC_ABOUT_SHOW_ON_START, ControlKind::CheckBox, 7, 183, 228, 18,
      { "&Show this dialog box on start-up. Press F1 to show this dialog box again.",
        "Dieses Dialogfeld beim &Start anzeigen. Mit F1 wird es erneut angezeigt." },
      CS_MULTILINE | CS_TABSTOP },
    { IDC_ABOUT_COPY, ControlKind::PushButton, 243, 185, 50, 14, { "&Copy", "&Kopieren" }, CS_TABSTOP },
    { IDC_ABOUT_LINE_MIDDLE, ControlKind::EtchedLine, 7, 205, 286, 1, {} },
    { IDC_ABOUT_LOGO, ControlKind::IconStatic, 7, 211, 56, 27, {}, CS_NONE, IDI_MAKER_LOGO },
    { IDC_ABOUT_MAKER, ControlKind::Label, 68, 211, 130, 16,
      { "Harlo Quendel GmbH\nVideo Software", "Harlo Quendel GmbH\nVideosoftware" }, CS_MULTILINE },
    { IDC_ABOUT_WEB_IMAGE, ControlKind::BitmapStatic, 68, 229, 8, 8, {}, CS_NONE, IDB_WEB_LINK },
    { IDC_ABOUT_WEB_LINK, ControlKind::Label, 79, 229, 124, 8, { "https://www.harlo-quendel.example" } },
    { IDC_ABOUT_MAIL_IMAGE, ControlKind::BitmapStatic, 68, 239, 8, 8, {}, CS_NONE, IDB_MAIL_LINK },
    { IDC_ABOUT_MAIL_LINK, ControlKind::Label, 79, 239, 124, 8, { "mailto:info@harlo-quendel.example" } },
    { IDC_ABOUT_ADDRESS, ControlKind::Label, 205, 211, 88, 36,
      { "Quellenweg 7\nD-50667 K\xC3\xB6ln\nTel. +49 221 4710-120\nFax +49 221 4710-129",
        "Quellenweg 7\n50667 K\xC3\xB6ln\nTel. 0221 4710-120\nFax 0221 4710-129" },
      CS_MULTILINE },
    { IDC_ABOUT_LINE_BOTTOM, ControlKind::EtchedLine, 7, 251, 286, 1, {} },
};

} // namespace

// A const at namespace scope is private to its file by default; the extern declaration in
// template_set.h gives this one external linkage, so that include must stay for FindDialogTemplate
// to link. The %1 is a place marker in the style of QString::arg, and both languages carry it.
const CDialogTemplate kAboutTemplate {
    IDD_ABOUTBOX, 300, 258, { "Info about %1", "Info über %1" }, "MS Sans Serif", 8,
    DS_CAPTION | DS_SYSMENU | DS_THICKFRAME | DS_MODALFRAME, kControls,
};
