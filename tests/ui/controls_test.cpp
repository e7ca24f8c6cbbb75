// The custom controls on real dialogs, checked on their drawn pixels: the menu button's
// zones, menu, check state and icon place; the icon button; the link's colours.

#include "res/icons.h"
#include "res/resource_ids.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialog_ext.h"
#include "ui/dlg_item.h"
#include "ui/icon_button.h"
#include "ui/menu_button.h"
#include "ui/popup_menu.h"
#include "ui/static_link.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

#include <functional>
#include <optional>

namespace {

// The bounding box of the pixels of `image` that `match` accepts.
QRect PixelBox(const QImage& image, const std::function<bool(QColor)>& match, QRect within = {})
{
    // A null rectangle stands for the whole image. One that is passed in has to lie inside the
    // image, since pixels are read without a bounds check.
    if (within.isNull())
        within = image.rect();
    // Starts null and stays so when nothing matches, which callers test with isEmpty. Matches at
    // (3, 4) and (7, 9) give a box at (3, 4) of 5x6.
    QRect box;
    // QRect's bottom and right are the last row and column inside, hence the comparison with <=.
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (match(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

bool IsIconGreen(QColor c)
{
    // Green must lead both other channels by more than 40: (0, 128, 0) passes, while a grey of any
    // brightness and the weak tint (90, 120, 90) do not.
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}

bool IsDark(QColor c)
{
    return c.red() < 80 && c.green() < 80 && c.blue() < 80;
}

QImage Shot(QWidget* widget)
{
    // grab returns device pixels, for example 200x52 for a 100x26 button at a scale of 2. Scaling
    // back makes image coordinates equal widget coordinates.
    return widget->grab().toImage().scaled(widget->size());
}

// Where the play glyph's green starts inside its own 16x16 image, drawn on a button face.
QPoint GlyphOffset(const QWidget* button)
{
    // The glyph may not fill its image, so the tests add this offset to the icon position. Drawing
    // on the button's own colour blends soft edges as on the real button, so the same pixels pass
    // the green test.
    QImage face(16, 16, QImage::Format_ARGB32);
    face.fill(button->palette().color(QPalette::Button));
    QPainter painter(&face);
    painter.drawPixmap(0, 0, LoadIconPixmap(IDI_PLAY));
    // Painting has to be finished before the image is read.
    painter.end();
    return PixelBox(face, IsIconGreen).topLeft();
}

void Click(QWidget* widget, QPoint at)
{
    // Sent straight to the widget and handled before sendEvent returns. When the click opens a
    // menu, Click comes back only after the menu has closed, so whatever drives the menu must be
    // queued beforehand.
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// A control bar whose play button is the rate menu button.
class CRateBar : public CDialogExt {
public:
    // The bar has something to show for each effect of the menu: 50% counts its command and gets a
    // check mark, 200% is disabled, and the rest have no handler.
    CRateBar() : CDialogExt(IDD_PLAYER_BAR)
    {
        m_commands.OnCommand(ID_RATE_50, [this]() { ++halfRates; });
        m_commands.OnUpdate(ID_RATE_50, [](CCmdUI* ui) { ui->SetCheck(1); });
        m_commands.OnUpdate(ID_RATE_200, [](CCmdUI* ui) { ui->Enable(false); });
        m_commands.OnCommand(IDC_PLAY, [this]() { ++plays; });
    }

    // Destroyed before the dialog's base class, so the button leaves its parent first and Qt does
    // not try to delete a member as a child.
    CMenuButton play;
    int halfRates = 0;
    int plays = 0;

protected:
    void AddTooltips() override { AddTooltip(IDC_PLAY, 500); }

    bool OnInitDialog() override
    {
        CDialogExt::OnInitDialog();
        SubclassDlgItem(IDC_PLAY, &play);
        play.SetIcon(IDI_PLAY);
        play.SetMenu(IDR_MENU_RATE, 0);
        // Without text the icon is centred, and the fixed size of 100x26 gives the tests known
        // coordinates whatever the template says.
        play.setText(QString());
        play.resize(100, 26);
        return true;
    }
};

// Null when the menu has no such item; callers use the result directly, so they ask for ids the
// rate menu has.
QAction* FindItem(QMenu* menu, UINT id)
{
    for (QAction* item : menu->actions()) {
        if (GetMenuItemID(item) == id)
            return item;
    }
    return nullptr;
}

TEST(MenuButton, DropDownZoneOpensTheMenuBelowWithoutAClick)
{
    CRateBar bar;
    ASSERT_TRUE(bar.Create());
    ShowActive(&bar);
    // The menu button took the template button's place, tooltip and tab position.
    ASSERT_EQ(GetDlgItem(&bar, IDC_PLAY), &bar.play);
    EXPECT_EQ(bar.play.toolTip(), QStringLiteral("Play"));
    EXPECT_EQ(bar.play.nextInFocusChain(), GetDlgItem(&bar, IDC_PAUSE));
    int clicks = 0;
    QObject::connect(&bar.play, &QAbstractButton::clicked, [&clicks]() { ++clicks; });

    bool opened = false;
    std::optional<QPoint> menuAt;
    bool updated = false;
    bool showing = false;
    // Runs inside the menu's own event loop while Click below is still waiting. Its findings are
    // stored in locals, since the popup may be gone when they are checked.
    QTimer::singleShot(0, [&]() {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        opened = popup != nullptr;
        // Leaves opened false and menuAt empty, which the checks after the click report.
        if (!popup)
            return;
        menuAt = popup->pos();
        showing = bar.play.IsMenuShowing();
        updated = FindItem(popup, ID_RATE_50)->isChecked() && !FindItem(popup, ID_RATE_200)->isEnabled()
            && FindItem(popup, ID_RATE_90)->isEnabled();
        popup->setActiveAction(FindItem(popup, ID_RATE_50));
        // Return picks the active item and closes the menu, which lets Click return.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(popup, &enter);
    });
    // x is 100 - 8 = 92, inside the drop-down zone at the right edge.
    Click(&bar.play, QPoint(bar.play.width() - 8, 10));

    EXPECT_TRUE(opened);
    ASSERT_TRUE(menuAt.has_value());
    EXPECT_EQ(*menuAt, bar.play.mapToGlobal(QPoint(0, bar.play.height())));
    EXPECT_TRUE(showing);
    EXPECT_TRUE(updated);
    EXPECT_EQ(bar.halfRates, 1);
    // The menu's command arrives once, while the button's clicked signal and its own IDC_PLAY
    // command stay silent.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(bar.plays, 0);
    EXPECT_FALSE(bar.play.IsMenuShowing());
}

// Opens the menu of `button` by its drop-down zone, picks `command` (0: none, the menu is
// closed) and returns where the menu was on the screen.
std::optional<QRect> PickFromMenu(CMenuButton& button, UINT command)
{
    // Stays empty when no menu came up, so the caller can tell that from a menu at any position.
    std::optional<QRect> shownAt;
    QTimer::singleShot(0, [&]() {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        shownAt = popup->geometry();
        if (command)
            popup->setActiveAction(FindItem(popup, command));
        QKeyEvent key(QEvent::KeyPress, command ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(popup, &key);
    });
    Click(&button, QPoint(button.width() - 8, 10));
    return shownAt;
}

TEST(MenuButton, NearTheScreensBottomTheMenuOpensAboveTheButton)
{
    CRateBar bar;
    ASSERT_TRUE(bar.Create());
    ShowActive(&bar);
    const QRect screen = bar.play.screen()->availableGeometry();
    // The button's lower edge on the screen's.
    const int below = bar.play.mapToGlobal(QPoint(0, bar.play.height())).y();
    // bottom() is the last row inside the screen. With 1079 there and the button ending just above
    // row 400, the bar moves down by 1079 + 1 - 400 = 680 and no room is left below the button.
    bar.move(bar.pos() + QPoint(0, screen.bottom() + 1 - below));
    ProcessEvents();
    const QRect button(bar.play.mapToGlobal(QPoint(0, 0)), bar.play.size());
    // Makes sure that the move took effect as intended before the menu's place is judged.
    ASSERT_LE(button.bottom(), screen.bottom());

    const std::optional<QRect> menu = PickFromMenu(bar.play, 0);
    ASSERT_TRUE(menu.has_value());
    EXPECT_FALSE(menu->intersects(button)) << "the button stays free";
    // The menu's last row lies directly above the button's first one, with neither gap nor
    // overlap.
    EXPECT_EQ(menu->bottom() + 1, button.top());
    EXPECT_EQ(menu->left(), button.left());
}

TEST(MenuButton, WithoutADialogAsParentTheMainWindowGetsTheCommand)
{
    // Never created or shown: the menu's command needs just its handlers, found through
    // SetMainWnd.
    CRateBar main;
    SetMainWnd(&main);
    CRateBar active;
    ASSERT_TRUE(active.Create());
    ShowActive(&active);
    // A plain widget, so the button finds no dialog among its parents to send the command to.
    QWidget holder;
    CMenuButton button(&holder);
    button.SetMenu(IDR_MENU_RATE, 0);
    button.resize(100, 26);
    holder.show();

    EXPECT_TRUE(PickFromMenu(button, ID_RATE_50).has_value());
    EXPECT_EQ(main.halfRates, 1);
    EXPECT_EQ(active.halfRates, 0) << "not the window that happens to be active";
    // The main window pointer is global and this one points to a local, so it is cleared before
    // the test ends.
    SetMainWnd(nullptr);
}

TEST(MenuButton, MainZoneClicks)
{
    CRateBar bar;
    ASSERT_TRUE(bar.Create());
    ShowActive(&bar);
    // x = 20 lies left of the divider, so this is an ordinary click that sends IDC_PLAY.
    Click(&bar.play, QPoint(20, 10));
    EXPECT_EQ(bar.plays, 1);
    // A click does not check it: the owner does.
    EXPECT_EQ(bar.play.GetCheck(), 0);
}

TEST(MenuButton, CheckStateLooksPushed)
{
    CRateBar bar;
    ASSERT_TRUE(bar.Create());
    ShowActive(&bar);
    const QPoint released = bar.play.IconPosition();
    bar.play.SetCheck(1);
    EXPECT_EQ(bar.play.GetCheck(), 1);
    EXPECT_EQ(bar.play.IconPosition(), released + QPoint(1, 1));
    // The drawn pixels are checked besides IconPosition, so the reported place and the painted one
    // cannot drift apart.
    EXPECT_EQ(PixelBox(Shot(&bar.play), IsIconGreen).topLeft(), released + QPoint(1, 1) + GlyphOffset(&bar.play));

    // With its menu open a checked button looks released.
    std::optional<QPoint> whileOpen;
    // The picture has to be taken while the menu is open, so it happens in the menu's loop;
    // closing the popup then lets the click below return.
    QTimer::singleShot(0, [&]() {
        whileOpen = PixelBox(Shot(&bar.play), IsIconGreen).topLeft();
        QApplication::activePopupWidget()->close();
    });
    Click(&bar.play, QPoint(bar.play.width() - 8, 10));
    ASSERT_TRUE(whileOpen.has_value());
    EXPECT_EQ(*whileOpen, released + GlyphOffset(&bar.play));

    // The button knows just two states here: 2 is not taken as checked and leaves it at 0.
    bar.play.SetCheck(2);
    EXPECT_EQ(bar.play.GetCheck(), 0);
}

TEST(MenuButton, IconIsCentredWithoutTextAndAtTheOffsetWithText)
{
    CRateBar bar;
    ASSERT_TRUE(bar.Create());
    ShowActive(&bar);
    CMenuButton& play = bar.play;
    const int width = play.width();

    // Centred in the area left of the divider.
    const QPoint centred((width - CMenuButton::kDropDownWidth - 16) / 2 - 1, (play.height() - 16) / 2);
    // For the height of 26 the icon's top is (26 - 16) / 2 = 5; across, the drop-down zone is
    // taken off the width first.
    EXPECT_EQ(play.IconPosition(), centred);
    EXPECT_EQ(PixelBox(Shot(&play), IsIconGreen).topLeft(), centred + GlyphOffset(&play));
    // The offset needs a text beside the icon.
    play.SetImageOffset(6);
    EXPECT_EQ(play.IconPosition(), centred);

    play.setText(QStringLiteral("50%"));
    const QImage shot = Shot(&play);
    EXPECT_EQ(PixelBox(shot, IsIconGreen).topLeft(), QPoint(6, centred.y()) + GlyphOffset(&play));
    // The text is centred between the icon and the divider.
    const int textLeft = 6 + 16;
    const int textRight = width - 4 - CMenuButton::kDropDownWidth;
    // The top and bottom 5 rows are left out, so a dark border is not taken for text; of 26 rows
    // the middle 16 are searched.
    const QRect text = PixelBox(shot, IsDark, QRect(textLeft, 5, textRight - textLeft, play.height() - 10));
    ASSERT_FALSE(text.isEmpty());
    // right() is the last column inside, hence the + 1 for the true middle. Three pixels of
    // tolerance allow for glyphs whose ink does not fill their advance evenly.
    EXPECT_NEAR((text.left() + text.right() + 1) / 2.0, (textLeft + textRight) / 2.0, 3.0);
}

class CAboutLike : public CDialogExt {
public:
    CAboutLike() : CDialogExt(IDD_ABOUTBOX) { m_commands.OnCommand(IDC_ABOUT_COPY, [this]() { ++copies; }); }
    int copies = 0;
};

TEST(IconButton, IconAtSixTextAtTwentyEightBothCentred)
{
    CAboutLike about;
    ASSERT_TRUE(about.Create());
    // Declared after the dialog and so destroyed before it. In the other order the dialog would
    // delete its child, which lives on the stack.
    CIconButton copy;
    ASSERT_TRUE(copy.AttachButton(IDC_ABOUT_COPY, &about, IDI_COPY));
    // An unknown control id is reported by false, and the button already attached stays in use.
    EXPECT_FALSE(copy.AttachButton(4711, &about, IDI_COPY));
    ShowActive(&about);
    EXPECT_EQ(GetDlgItem(&about, IDC_ABOUT_COPY), &copy);
    // The text comes from the template's button, with the ampersand that marks its access key.
    EXPECT_EQ(copy.text(), QStringLiteral("&Copy"));
    EXPECT_EQ(copy.IconPosition(), QPoint(6, (copy.height() - 16) / 2));
    EXPECT_EQ(copy.TextPosition().x(), 28);
    // setDown changes the look without a click, so the pressed icon can be compared: one pixel
    // right and one down, from x = 6 to 7.
    copy.setDown(true);
    EXPECT_EQ(copy.IconPosition(), QPoint(7, (copy.height() - 16) / 2 + 1));
    copy.setDown(false);
    // It still sends its command to the dialog.
    copy.click();
    EXPECT_EQ(about.copies, 1);
}

TEST(Buttons, FocusRectangleComesAndGoesWithTheFocus)
{
    CAboutLike about;
    ASSERT_TRUE(about.Create());
    CIconButton copy;
    ASSERT_TRUE(copy.AttachButton(IDC_ABOUT_COPY, &about, IDI_COPY));
    CMenuButton ok;
    ASSERT_TRUE(about.SubclassDlgItem(IDOK, &ok));
    ok.SetIcon(IDI_PLAY);
    ShowActive(&about);
    // Takes the focus off both buttons, so the first picture of each is without a focus rectangle.
    GetDlgItem(&about, IDC_ABOUT_TEXT)->setFocus();
    // The casts give the list one element type; the two classes have no other common pointer type
    // to deduce.
    for (QAbstractButton* button : { static_cast<QAbstractButton*>(&copy), static_cast<QAbstractButton*>(&ok) }) {
        SCOPED_TRACE(button->metaObject()->className());
        const QImage before = Shot(button);
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = Shot(button);
        GetDlgItem(&about, IDC_ABOUT_TEXT)->setFocus();
        EXPECT_NE(focused, before);
        // Equal to the first picture pixel by pixel, so losing the focus leaves no trace of the
        // rectangle.
        EXPECT_EQ(Shot(button), before);
    }
}

// Stands in for the desktop's browser.
class CUrlOpener : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

TEST(StaticLink, TurnsPurpleOnceOpenedAndStaysSo)
{
    CUrlOpener opener;
    // Just https is given a handler; the mail link is left without one for the last part of the
    // test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opener, "Open");
    CAboutLike about;
    ASSERT_TRUE(about.Create());
    CStaticLink web;
    CStaticLink mail;
    ASSERT_TRUE(about.SubclassDlgItem(IDC_ABOUT_WEB_LINK, &web));
    ASSERT_TRUE(about.SubclassDlgItem(IDC_ABOUT_MAIL_LINK, &mail));
    ShowActive(&about);
    EXPECT_EQ(web.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(PixelBox(Shot(&web), [](QColor c) { return c == CStaticLink::kUnvisited; }).isEmpty(), false);

    Click(&web, QPoint(3, 3));
    // front() below needs an element, so the test stops here if the link did not open.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front(), QUrl(QStringLiteral("https://www.harlo-quendel.example")));
    EXPECT_EQ(web.GetColor(), CStaticLink::kVisited);
    const QImage visited = Shot(&web);
    EXPECT_FALSE(PixelBox(visited, [](QColor c) { return c == CStaticLink::kVisited; }).isEmpty());
    // The whole text has to change colour, so no pixel of the old one may remain.
    EXPECT_TRUE(PixelBox(visited, [](QColor c) { return c == CStaticLink::kUnvisited; }).isEmpty());
    EXPECT_TRUE(web.font().underline());

    // Nothing here opens mail: it beeps and stays unvisited.
    Click(&mail, QPoint(3, 3));
    EXPECT_EQ(mail.GetColor(), CStaticLink::kUnvisited);
    EXPECT_EQ(web.GetColor(), CStaticLink::kVisited);
    // The handler belongs to the whole process while opener is a local, so it is removed before
    // the test ends.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

} // namespace

#include "controls_test.moc"
