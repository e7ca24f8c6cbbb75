// The main window's panels: one or two side by side, their synchronisation, and the
// window's size and placement around them.

#include "app/main_dlg.h"
#include "app/window_placement.h"
#include "panel/panel_bindings.h"
#include "panel/player_bar.h"
#include "panel/player_panel.h"
#include "panel/player_view.h"
#include "res/resource_ids.h"
#include "settings/setting_keys.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Pixels kept free at the left and right edges. Layout and WidenForTwoWindows both count on the
// same value.
constexpr int kSideMargin = 8;

QList<QRect> AvailableScreens()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    return screens;
}

QRect PrimaryScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

void CMainDlg::CreatePanel(int panel)
{
    // An existing panel is kept, so asking for two windows again does not replace the second one.
    if (m_views[panel])
        return;
    auto view = std::make_unique<CPlayerView>();
    auto bar = std::make_unique<CPlayerBar>();
    // The panel number passed on counts from 1. The members are set only afterwards, so a resize
    // during creation does not yet count or lay out this panel.
    CreatePlayerPanel(*view, *bar, this, panel + 1, this, this);
    m_views[panel] = std::move(view);
    m_bars[panel] = std::move(bar);
}

void CMainDlg::DestroyPanel(int panel)
{
    if (m_views[panel]) {
        m_views[panel]->DestroyPanel();
        m_views[panel].reset();
    }
    if (m_bars[panel]) {
        m_bars[panel]->DestroyPanel();
        m_bars[panel].reset();
    }
}

void CMainDlg::SetWindowCount(int count)
{
    if (count == 2) {
        CreatePanel(1);
        m_views[0]->SetMode(CPanelDlg::FirstOfTwo);
        m_bars[0]->SetMode(CPanelDlg::FirstOfTwo);
        m_views[1]->SetMode(CPanelDlg::SecondOfTwo);
        m_bars[1]->SetMode(CPanelDlg::SecondOfTwo);
        // The setting is read through the second bar, so this has to follow CreatePanel(1).
        SetSync(m_bars[1]->ReadSetting(m_bars[1]->GetBinding(kCookieSyncVideo)).AsBool());
        // The width is taken before widening, to be restored with a single panel and written by
        // SavePlacement. A maximized or minimized window gives its normal width instead.
        if (!isMaximized() && !isMinimized())
            m_singleWidth = width();
        else
            m_singleWidth = normalGeometry().width();
        WidenForTwoWindows();
    } else {
        // The link is removed while the second view still exists; after DestroyPanel the call
        // would find no view and do nothing.
        SetSyncMember(0, 1, false);
        DestroyPanel(1);
        m_views[0]->SetMode(CPanelDlg::SinglePanel);
        m_bars[0]->SetMode(CPanelDlg::SinglePanel);
        // The remembered width is 0 until two panels have been shown, so the call at start-up
        // leaves the restored size alone.
        if (!isMaximized() && !isMinimized() && m_singleWidth >= 1)
            resize(m_singleWidth, height());
    }
    // Needed even after a resize, since the panels change while the window's size may stay the
    // same, as when it is maximized.
    Layout(count);
    for (int panel = 0; panel < 2; ++panel) {
        if (m_views[panel]) {
            m_views[panel]->show();
            m_bars[panel]->show();
        }
    }
    if (count == 2)
        StartSecondPanelInStep();
    m_bars[0]->FocusControl(IDC_RECENT_FILES);
    if (m_views[0]->HasMedia()) {
        m_bars[0]->UpdatePanelControls();
        m_bars[0]->FocusControl(IDC_PLAY);
    }
}

// The second video joins the first: same rate, same deinterlacing, running when it runs.
void CMainDlg::StartSecondPanelInStep()
{
    CPlayerView& first = *m_views[0];
    CPlayerView& second = *m_views[1];
    // Nothing is opened in the second panel while the first is empty. Once it has opened
    // something, that stays open even if synchronisation is off.
    if (!first.HasMedia() || !m_bars[1]->OpenIfEmpty())
        return;
    if (!m_bars[1]->ReadSetting(m_bars[1]->GetBinding(kCookieSyncVideo)).AsBool())
        return;
    second.SetRateAndShow(first.GetRate());
    second.SetDeinterlace(first.IsDeinterlace());
    if (first.IsRunning())
        second.GetEngine().Run();
}

void CMainDlg::ToggleTwoWindows()
{
    SetWindowCount(GetWindowCount() == 1 ? 2 : 1);
}

void CMainDlg::SetSync(bool on)
{
    if (!m_bars[1])
        return;
    // The second view belongs to one bar's group at a time. Switching on empties the second bar's
    // group and adds the view to the first bar's; switching off moves it back.
    if (on) {
        SetSyncMember(1, -1, true);
        SetSyncMember(0, 1, true);
        m_bars[1]->SetPartner(m_bars[0].get());
    } else {
        SetSyncMember(0, 1, false);
        SetSyncMember(1, 1, true);
        m_bars[1]->SetPartner(nullptr);
    }
}

void CMainDlg::SetSyncMember(int barIndex, int viewIndex, bool add)
{
    CPlayerBar* bar = m_bars[barIndex].get();
    if (!bar)
        return;
    // A negative view index stands for the whole group and empties it.
    if (viewIndex < 0) {
        bar->ClearSyncGroup();
        return;
    }
    CPlayerView* view = m_views[viewIndex].get();
    if (!view)
        return;
    if (add)
        bar->AddToSyncGroup(view);
    else
        bar->RemoveFromSyncGroup(view);
}

void CMainDlg::Layout(int count)
{
    if (count < 1 || !m_bars[0])
        return;
    const QRect client = rect();
    const int left = client.left() + kSideMargin;
    // QRect::right() is the last pixel inside, so 1 is added to get the edge just past it; the
    // bottom is treated the same way.
    const int right = client.right() + 1 - kSideMargin;
    const int top = client.top();
    const int bottom = client.bottom() + 1;
    const int barHeight = m_bars[0]->GetTemplateSize().height();
    const int barTop = bottom - barHeight;
    const int columnWidth = (right - left) / count;
    for (int panel = 0; panel < count; ++panel) {
        const int x = left + panel * columnWidth;
        // The last column takes the rounding remainder. A client width of 1001 leaves 985 pixels
        // from 8 to 993: the first column gets 492, the second starts at 500 and gets 493.
        const int w = panel + 1 == count ? right - x : columnWidth;
        m_views[panel]->setGeometry(x, top, w, barTop - top);
        m_bars[panel]->setGeometry(x, barTop, w, bottom - barTop);
    }
    update();
}

void CMainDlg::WidenForTwoWindows()
{
    if (isMaximized() || isMinimized())
        return;
    // Both bars at template width plus the two margins: a bar of 400 needs 816.
    const int needed = 2 * m_bars[0]->GetTemplateSize().width() + 2 * kSideMargin;
    if (width() >= needed)
        return;
    const QRect available = screen() ? screen()->availableGeometry() : PrimaryScreen();
    QRect frame = frameGeometry();
    const int frameExtra = frame.width() - width();
    // The frame's borders are added before capping at the screen. With 816 needed and 10 for
    // borders, a screen 800 wide gives a frame of 800 and a client width of 790.
    const int widened = std::min(needed + frameExtra, available.width());
    frame.setWidth(widened);
    // The frame is no wider than the screen, so aligning the right edges cannot push its left edge
    // off.
    if (frame.right() > available.right())
        frame.moveRight(available.right());
    // move takes the frame's corner but resize the client size, hence the borders are subtracted
    // again.
    move(frame.topLeft());
    resize(widened - frameExtra, height());
}

void CMainDlg::RestorePlacement()
{
    CWindowPlacement placement;
    if (!ParsePlacement(SettingKeys::Pos.Get().AsString(), placement))
        return;
    if (placement.maximized) {
        if (!isMaximized()) {
            // A maximized placement is saved without a rectangle, so the window is centred on the
            // primary screen first and then maximized from there.
            QRect centred = geometry();
            centred.moveCenter(PrimaryScreen().center());
            setGeometry(centred);
            setWindowState(windowState() | Qt::WindowMaximized);
        }
        return;
    }
    if (isMaximized() || isMinimized())
        return;
    setGeometry(PlaceOnScreens(placement.rect, geometry(), AvailableScreens(), PrimaryScreen()));
}

void CMainDlg::SavePlacement()
{
    // Minimized, the window keeps the placement saved earlier.
    if (isMinimized())
        return;
    CWindowPlacement placement;
    placement.maximized = isMaximized();
    if (!placement.maximized) {
        placement.rect = geometry();
        // The next start opens with one panel, so the width for one is stored rather than the
        // widened one.
        if (GetWindowCount() == 2 && m_singleWidth > 0)
            placement.rect.setWidth(m_singleWidth);
    }
    SettingKeys::Pos.Set(FormatPlacement(placement));
}
