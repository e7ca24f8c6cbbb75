#pragma once
// A push button with an icon, an optional text and, while a menu is loaded, a drop-down
// zone (its rightmost 16 pixels) that opens the menu below the button instead of clicking.
// Its check state is set by its owner only (the play button shows whether video runs).

#include "platform/types.h"
#include "ui/check_buttons.h"

#include <QPixmap>

#include <memory>

class QMenu;

class CMenuButton : public CManualCheckButton {
    Q_OBJECT

public:
    // The width of the drop-down zone.
    static constexpr int kDropDownWidth = 16;

    explicit CMenuButton(QWidget* parent = nullptr);
    ~CMenuButton() override;

    // A 16x16 icon; an unknown id leaves the button without one.
    void SetIcon(UINT iconId);
    // Menu `menuId`, whose popup `submenu` opens (-1: the menu itself is the popup).
    void SetMenu(UINT menuId, int submenu);
    // The icon's x; -1 centres it in the area left of the divider.
    void SetImageOffset(int x);
    // A system colour index for the text; -1 is the button text colour.
    void SetTextColorIndex(int index);
    // 1 checks, any other value unchecks.
    void SetCheck(int check);
    int GetCheck() const { return isChecked() ? 1 : 0; }

    bool IsMenuShowing() const { return m_menuShowing; }
    bool HasMenu() const { return m_menu != nullptr; }
    // Where the icon is drawn now.
    QPoint IconPosition() const;

    QSize sizeHint() const override;

protected:
    // Shows `popup` at (x, y) in screen coordinates for the owner of the button.
    virtual void TrackMenu(QMenu* popup, int x, int y);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool InDropDownZone(QPoint pos) const;
    bool PushedLook() const { return (m_pressed || isChecked()) && !m_menuShowing; }
    void SetPressed(bool pressed);
    void OpenMenu();

    std::unique_ptr<QMenu> m_menu;
    int m_submenu = -1;
    QPixmap m_icon;
    int m_imageX = -1;
    int m_textColorIndex = -1;
    bool m_pressed = false;
    bool m_tracking = false; // the left button went down in the main zone and is held
    bool m_menuShowing = false;
};
