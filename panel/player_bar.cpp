/*
 * Builds a dialog of playback controls over a video view and turns its keys and buttons into
 * commands. Creation swaps two dialog items for custom controls, then tables supply icons,
 * tooltips and layout. AttachView ties those controls to a view, so it has to come after
 * OnInitDialog. Keys pass through PreTranslateMessage, which separates typing from shortcuts,
 * while the two-window and sync commands go to host objects that may be null, in which case their
 * buttons are disabled.
 */
#include "panel/player_bar.h"

#include "panel/layout_host.h"
#include "panel/panel_bindings.h"
#include "panel/player_view.h"
#include "res/resource_ids.h"
#include "ui/dlg_item.h"
#include "ui/menu_button.h"
#include "ui/time_code_ctrl.h"
#include "ui/update_controls.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

struct CBarButton {
    UINT id;
    UINT icon;
    UINT tooltip;
};

// One row feeds both OnInitDialog (icon) and AddTooltips (text), so a new button needs a row here
// and another in kAnchors.
constexpr CBarButton kButtons[] = {
    { IDC_PLAY, IDI_PLAY, 500 },
    { IDC_PAUSE, IDI_PAUSE, 501 },
    { IDC_STOP, IDI_STOP, 502 },
    { IDC_BEGIN, IDI_BEGIN, 503 },
    { IDC_BACK, IDI_BACK, 505 },
    { IDC_STEP_BACK, IDI_STEP_BACK, 507 },
    { IDC_STEP_FORWARD, IDI_STEP_FORWARD, 508 },
    { IDC_FORWARD, IDI_FORWARD, 506 },
    { IDC_END, IDI_END, 504 },
    { IDC_DEINTERLACE, IDI_DEINTERLACE, 511 },
    { IDHELP, IDI_INFO, 518 },
    { IDC_TWO_WINDOWS, IDI_TWO_WINDOWS, 513 },
    { IDC_SYNC, IDI_SYNC, 514 },
    { IDC_CONTINUOUS, IDI_CONTINUOUS, 515 },
    { IDC_MARK_BEGIN, IDI_MARK_BEGIN, 516 },
    { IDC_MARK_END, IDI_MARK_END, 517 },
    { IDC_OPEN, IDI_OPEN, 509 },
    { IDC_FIND, IDI_FIND, 512 },
    { IDC_RELOAD, IDI_RELOAD, 510 },
};

// Edge factors of the controls as the bar grows: left, right, top, bottom.
struct CAnchor {
    UINT id;
    float left, right, top, bottom;
};

// Equal factors move a control, unequal ones stretch it: when the bar gets 40 wider, 0, 1 keeps
// the left edge of the recent-file box and shifts its right edge by 40, while 1, 1 shifts both
// edges.
constexpr CAnchor kAnchors[] = {
    { IDC_PLAY, 0, 0, 1, 1 },
    { IDC_PAUSE, 0, 0, 1, 1 },
    { IDC_STOP, 0, 0, 1, 1 },
    { IDC_BEGIN, 0, 0, 1, 1 },
    { IDC_BACK, 0, 0, 1, 1 },
    { IDC_STEP_BACK, 0, 0, 1, 1 },
    { IDC_STEP_FORWARD, 0, 0, 1, 1 },
    { IDC_FORWARD, 0, 0, 1, 1 },
    { IDC_END, 0, 0, 1, 1 },
    { IDC_POSITION, 0, 0, 1, 1 },
    { IDC_DEINTERLACE, 0, 0, 1, 1 },
    { IDHELP, 1, 1, 1, 1 },
    { IDC_TWO_WINDOWS, 0, 0, 1, 1 },
    { IDC_SYNC, 0, 0, 1, 1 },
    { IDC_CONTINUOUS, 0, 0, 1, 1 },
    { IDC_MARK_BEGIN, 0, 0, 1, 1 },
    { IDC_MARK_END, 0, 0, 1, 1 },
    { IDC_RECENT_FILES, 0, 1, 1, 1 },
    { IDC_OPEN, 1, 1, 1, 1 },
    { IDC_FIND, 1, 1, 1, 1 },
    { IDC_RELOAD, 1, 1, 1, 1 },
};

bool IsInside(const QWidget* widget, const QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

} // namespace

CPlayerBar::CPlayerBar(QWidget* parent) : CPanelDlg(IDD_PLAYER_BAR, parent)
{
    RegisterCommands();
    RegisterFileCommands();
}

CPlayerBar::~CPlayerBar()
{
    // Detached while the bar is still whole, so that the view lets go of its listener, display and
    // rate button before they are destroyed.
    AttachView(nullptr);
    DestroyPanel();
    ReleaseRecentFiles();
}

bool CPlayerBar::OnInitDialog()
{
    // Replaced before the base sets up tooltips and layout, which then find the new controls.
    m_display = new CTimeCodeCtrl;
    SubclassDlgItem(IDC_POSITION, m_display);
    connect(m_display, &CTimeCodeCtrl::DateTimeChange, this, [this]() {
        if (m_view)
            m_view->SeekFromDisplay();
    });
    m_rateButton = new CMenuButton;
    SubclassDlgItem(IDC_PLAY, m_rateButton);
    m_rateButton->SetMenu(IDR_MENU_RATE, 0);
    m_rateButton->setText(QString());

    CPanelDlg::OnInitDialog();
    for (const CBarButton& button : kButtons) {
        if (button.id == IDC_PLAY)
            m_rateButton->SetIcon(button.icon);
        else
            SetButtonIcon(button.id, button.icon);
    }
    OnModeChanged();
    ResizeHook().ShowControl(IDC_DEINTERLACE, true);
    InitRecentFiles();
    return true;
}

void CPlayerBar::AddTooltips()
{
    for (const CBarButton& button : kButtons)
        AddTooltip(button.id, button.tooltip);
}

void CPlayerBar::SetupLayout()
{
    for (const CAnchor& anchor : kAnchors)
        ResizeHook().AddControl(anchor.id, anchor.left, anchor.right, anchor.top, anchor.bottom);
}

// A single panel shows the two-window and help buttons, the second of two only the sync button,
// and any other mode only the two-window button.
void CPlayerBar::OnModeChanged()
{
    ResizeHook().ShowControl(IDC_TWO_WINDOWS, GetMode() != SecondOfTwo);
    ResizeHook().ShowControl(IDC_SYNC, GetMode() == SecondOfTwo);
    ResizeHook().ShowControl(IDHELP, GetMode() == SinglePanel);
}

void CPlayerBar::OnIdleUpdate()
{
    UpdateDialogControls(this, this, true);
}

// A null view only detaches. The old view is unhooked before the new one is linked; passing the
// same view again changes nothing.
void CPlayerBar::AttachView(CPlayerView* view)
{
    if (view == m_view)
        return;
    if (m_view) {
        m_view->SetListener(nullptr);
        m_view->SetTimeDisplay(nullptr);
        m_view->SetRateButton(nullptr);
    }
    m_view = view;
    if (m_view) {
        m_view->SetListener(this);
        if (m_display)
            m_view->SetTimeDisplay(m_display);
        m_view->SetRateButton(m_rateButton);
    }
}

// Duplicates are refused because a routed command runs once per entry, so a step would move the
// view twice. The list holds plain pointers: a view has to leave it before it is deleted.
void CPlayerBar::AddToSyncGroup(CPlayerView* view)
{
    if (view && !m_syncGroup.contains(view))
        m_syncGroup.append(view);
}

void CPlayerBar::RemoveFromSyncGroup(CPlayerView* view)
{
    m_syncGroup.removeAll(view);
}

bool CPlayerBar::IsFullScreen()
{
    return m_view && m_view->IsFullScreen();
}

bool CPlayerBar::OnEnter(bool alt)
{
    if (alt) {
        if (m_view)
            m_view->ToggleFullScreen();
    } else {
        OpenCurrent();
    }
    return true;
}

bool CPlayerBar::PreTranslateMessage(QObject* receiver, QEvent* event)
{
    // Only key presses and releases get the rules below, which also makes the cast to QKeyEvent
    // valid.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return TranslatePanelKey(receiver, event);
    if (TranslateEscapeOrEnter(event))
        return true;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool press = event->type() == QEvent::KeyPress;
    // Open and Find work from every control, the recent-file box too.
    if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_O || key->key() == Qt::Key_F))
        return TranslateAccelerators(event);
    // Typing a path or a time is not taken for commands.
    const QWidget* focus = QApplication::focusWidget();
    const bool inRecent = IsInside(focus, GetDlgItem(IDC_RECENT_FILES));
    // Has to precede the next test, which ends the handling of keys typed in the box.
    if (inRecent && press && key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
        RemoveShownRecent();
        return true;
    }
    if (inRecent || IsInside(focus, m_display))
        return false;
    return TranslatePanelKey(receiver, event);
}

void CPlayerBar::RegisterCommands()
{
    m_commands.OnCommand(IDC_TWO_WINDOWS, [this]() { ToggleTwoWindows(); });
    m_commands.OnUpdate(IDC_TWO_WINDOWS, [this](CCmdUI* cmdUI) {
        const bool enabled = m_layoutHost != nullptr;
        cmdUI->Enable(enabled);
        cmdUI->SetCheck(enabled && GetMode() != SinglePanel);
    });
    m_commands.OnCommand(IDC_SYNC, [this]() { ToggleSync(); });
    m_commands.OnUpdate(IDC_SYNC, [this](CCmdUI* cmdUI) {
        // Sync needs a host and a second panel; the check mark is read from the stored setting,
        // not from the host.
        const bool enabled = m_syncHost && GetMode() != SinglePanel;
        cmdUI->Enable(enabled);
        cmdUI->SetCheck(enabled && ReadSetting(GetBinding(kCookieSyncVideo)).AsBool());
    });
}

void CPlayerBar::ToggleTwoWindows()
{
    if (!m_layoutHost)
        return;
    if (m_view && m_view->IsFullScreen())
        m_view->GetEngine().SetFullScreen(false);
    m_layoutHost->ToggleTwoWindows();
}

void CPlayerBar::ToggleSync()
{
    if (!m_syncHost || GetMode() == SinglePanel)
        return;
    // The stored setting is what the toggle goes by: it is inverted, written back, then passed to
    // the host.
    const CSettingBinding binding = GetBinding(kCookieSyncVideo);
    const bool on = !ReadSetting(binding).AsBool();
    WriteSetting(binding, on);
    m_syncHost->SetSync(on);
}
