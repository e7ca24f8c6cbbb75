/*
 * Maps each index to a colour group and role of the palette passed in, and keeps no state. Several
 * indices share one role, so different indices can give the same colour.
 */
#include "ui/system_colors.h"

QColor GetSysColor(int index, const QPalette& palette)
{
    switch (index) {
    case COLOR_SCROLLBAR:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_BTNFACE:
        return palette.color(QPalette::Active, QPalette::Button);
    case COLOR_BACKGROUND:
    case COLOR_MENU:
        return palette.color(QPalette::Active, QPalette::Window);
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
        return palette.color(QPalette::Active, QPalette::Highlight);
    // The same role as the active caption, but from the Inactive group: the two captions differ
    // only where the palette tells those groups apart.
    case COLOR_INACTIVECAPTION:
        return palette.color(QPalette::Inactive, QPalette::Highlight);
    case COLOR_WINDOW:
        return palette.color(QPalette::Active, QPalette::Base);
    case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW:
        return palette.color(QPalette::Active, QPalette::Shadow);
    case COLOR_MENUTEXT:
        return palette.color(QPalette::Active, QPalette::WindowText);
    case COLOR_WINDOWTEXT:
        return palette.color(QPalette::Active, QPalette::Text);
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case COLOR_APPWORKSPACE:
    case COLOR_BTNSHADOW:
        return palette.color(QPalette::Active, QPalette::Dark);
    // Greyed text has no role of its own; the Disabled group holds the style's faded version of
    // the button text.
    case COLOR_GRAYTEXT:
        return palette.color(QPalette::Disabled, QPalette::ButtonText);
    case COLOR_INACTIVECAPTIONTEXT:
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    case COLOR_BTNHIGHLIGHT:
        return palette.color(QPalette::Active, QPalette::Light);
    case COLOR_3DLIGHT:
        return palette.color(QPalette::Active, QPalette::Midlight);
    case COLOR_INFOTEXT:
        return palette.color(QPalette::Active, QPalette::ToolTipText);
    case COLOR_INFOBK:
        return palette.color(QPalette::Active, QPalette::ToolTipBase);
    case COLOR_HOTLIGHT:
        return palette.color(QPalette::Active, QPalette::Link);
    // COLOR_BTNTEXT has no case and is answered here, together with the unnamed index 25 and
    // anything out of range.
    default:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    }
}
