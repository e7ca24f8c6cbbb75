/*
 * Builds menus from templates, shows them as popups and updates their items. The command id
 * travels as a property on each QAction: LoadMenu sets it, GetMenuItemID reads it for the chosen
 * item and for the update pass. TrackPopupMenu ties the owner to the menu only while it is open.
 */
#include "ui/popup_menu.h"

#include "res/menu_template.h"
#include "ui/cmd_target.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace {

constexpr char kCommandProperty[] = "commandId";

// Every menu below `popup` reports its opening to the owner.
void ConnectInit(QMenu* popup, int index, IMenuOwner* owner, QList<QMetaObject::Connection>& connections)
{
    // Each connection is kept for TrackPopupMenu to cut; otherwise a menu shown twice would report
    // each opening twice.
    connections.append(QObject::connect(popup, &QMenu::aboutToShow, popup, [popup, index, owner]() {
        owner->OnInitMenuPopup(popup, index, false);
    }));
    const QList<QAction*> items = popup->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (QMenu* submenu = items[i]->menu())
            ConnectInit(submenu, i, owner, connections);
    }
}

// Below `pos` where the popup fits on the screen, else above the rectangle to keep free.
QPoint PopupPosition(QMenu* popup, QPoint pos, const QRect& keepFree)
{
    const QScreen* screen = keepFree.isNull() ? nullptr : QGuiApplication::screenAt(keepFree.center());
    if (!screen)
        return pos;
    const int height = popup->sizeHint().height();
    const QRect area = screen->availableGeometry();
    // On a screen with rows 0 to 1079, a popup 300 high at y 1000 would end at 1300, past 1080.
    // With keepFree starting at 980 it moves up to 680. If there is no room above either, `pos`
    // stands.
    if (pos.y() + height <= area.bottom() + 1 || keepFree.top() - height < area.top())
        return pos;
    return QPoint(pos.x(), keepFree.top() - height);
}

} // namespace

UINT GetMenuItemID(const QAction* item)
{
    return item ? item->property(kCommandProperty).toUInt() : 0;
}

std::unique_ptr<QMenu> LoadMenu(UINT id)
{
    const CMenuTemplate* menuTemplate = FindMenuTemplate(id);
    if (!menuTemplate)
        return nullptr;
    auto menu = std::make_unique<QMenu>();
    for (const CPopupTemplate& popupTemplate : menuTemplate->popups) {
        QMenu* popup = menu->addMenu(popupTemplate.text.Get());
        for (const CMenuItemTemplate& item : popupTemplate.items) {
            // Command 0 marks a separator, so no real item can use it.
            if (item.command == 0) {
                popup->addSeparator();
                continue;
            }
            QAction* action = popup->addAction(item.text.Get());
            action->setProperty(kCommandProperty, item.command);
        }
    }
    // The popups are children of the returned menu and are destroyed with it.
    return menu;
}

QMenu* GetSubMenu(QMenu* menu, int index)
{
    if (!menu || index < 0 || index >= menu->actions().size())
        return nullptr;
    return menu->actions()[index]->menu();
}

UINT TrackPopupMenu(QMenu* popup, QPoint pos, IMenuOwner* owner, const QRect& keepFree)
{
    if (!popup)
        return 0;
    QList<QMetaObject::Connection> connections;
    if (owner)
        ConnectInit(popup, 0, owner, connections);
    // exec runs an event loop in which the popup may be deleted, and its actions with it; `chosen`
    // is read only if the guard still holds.
    QPointer<QMenu> guard(popup);
    QAction* chosen = popup->exec(PopupPosition(popup, pos, keepFree));
    for (const QMetaObject::Connection& connection : connections)
        QObject::disconnect(connection);
    const UINT command = guard ? GetMenuItemID(chosen) : 0;
    if (command && owner)
        owner->OnCommand(command, 0, nullptr);
    return command;
}

void UpdateMenuItems(QMenu* popup, CCmdTarget* target)
{
    if (!popup || !target)
        return;
    // A handler may remove items: walk a snapshot and skip what is gone.
    const QList<QAction*> items = popup->actions();
    for (QAction* item : items) {
        // The membership test compares pointers only and has to come first, since a removed item
        // may already be deleted.
        if (!popup->actions().contains(item) || item->isSeparator())
            continue;
        UINT id = GetMenuItemID(item);
        if (QMenu* submenu = item->menu()) {
            const QList<QAction*> subItems = submenu->actions();
            // A submenu's entry has no command of its own and borrows that of its first item;
            // where that is a separator or another submenu, the entry keeps its state.
            if (subItems.isEmpty() || subItems.front()->isSeparator() || subItems.front()->menu())
                continue;
            id = GetMenuItemID(subItems.front());
        }
        if (id == 0)
            continue;
        CCmdUI state(id, item);
        state.DoUpdate(target, false);
    }
}
