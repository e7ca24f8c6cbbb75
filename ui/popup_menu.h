#pragma once
// Popup menus from the menu resources, shown for an owner window that updates their items
// before they open and receives the chosen command.

#include "platform/types.h"

#include <QPoint>
#include <QRect>

#include <memory>

class CCmdTarget;
class QAction;
class QMenu;
class QWidget;

class IMenuOwner {
public:
    // Before `popup` opens; `index` is its place in its parent menu (0 for a top popup).
    virtual void OnInitMenuPopup(QMenu* popup, int index, bool sysMenu) = 0;
    // A command chosen from the menu (a null control).
    virtual bool OnCommand(UINT id, int code, QWidget* control) = 0;

protected:
    virtual ~IMenuOwner() = default;
};

// The command id of a menu item; 0 for separators and submenus.
UINT GetMenuItemID(const QAction* item);

// Menu `id` as a menu bar of popups; null when there is none.
std::unique_ptr<QMenu> LoadMenu(UINT id);
// Popup `index` of a loaded menu; null when there is none.
QMenu* GetSubMenu(QMenu* menu, int index);

// Shows `popup` with its top left corner at `pos` (screen coordinates), updating its items
// through `owner` before it and each of its submenus open, and sends the chosen command to
// `owner`. Where it does not fit below `pos`, it opens above `keepFree` (screen coordinates)
// rather than over it. Returns the command, 0 when nothing was chosen.
UINT TrackPopupMenu(QMenu* popup, QPoint pos, IMenuOwner* owner, const QRect& keepFree = {});

// The update pass over the items of `popup`, as an owner runs it before the popup opens:
// every item asks `target`; items without a handler keep their state. A submenu's entry
// is updated as its first item.
void UpdateMenuItems(QMenu* popup, CCmdTarget* target);
