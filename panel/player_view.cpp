/*
 * Shows one video and steers the engine that plays it, from commands, mouse, keys, dropped files
 * and settings. OpenFile carries the rate and the running state from one file to the next and
 * tells the listener the outcome. A short timer keeps the shown position current and, while the
 * shuttle window is active, moves the video in steps at the speed given to SetShuttleSpeed.
 * Commands, timer work and the shuttle ignore media failures, whereas OpenFile reports them to the
 * user.
 */
#include "panel/player_view.h"

#include "panel/ignore_failures.h"
#include "panel/panel_bindings.h"
#include "panel/play_rates.h"
#include "panel/shuttle/shuttle_step.h"
#include "panel/shuttle/shuttle_wnd.h"
#include "panel/view_listener.h"
#include "panel/wait_cursor.h"
#include "platform/errors/exception.h"
#include "res/resource_ids.h"
#include "ui/dropped_files.h"
#include "ui/menu_button.h"
#include "ui/pos_slider.h"
#include "ui/time_code_ctrl.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimerEvent>

#include <optional>

namespace {

// Also the finest grain of the shuttle, whose steps run from the same timer: at most 20 a second.
constexpr int kPositionIntervalMs = 50;
constexpr int kThumbLength = 18;
constexpr int kNormalTextColor = -1;
constexpr int kRateTextColor = 6;

} // namespace

CPlayerView::CPlayerView(QWidget* parent) : CPanelDlg(IDD_PLAYER_VIEW, parent)
{
    RegisterCommands();
    RegisterUpdates();
    // Shuttle due times are read off this clock, so it has to run before the first timer tick.
    m_clock.start();
    setAcceptDrops(true);
    // The click that brings the application to the front must not start or stop the video.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this]() { m_ignoreClick = true; });
}

CPlayerView::~CPlayerView()
{
    DestroyPanel();
}

bool CPlayerView::OnInitDialog()
{
    CPanelDlg::OnInitDialog();
    m_videoArea = qobject_cast<QFrame*>(GetDlgItem(IDC_VIDEO_FRAME));
    m_videoArea->setFocusPolicy(Qt::ClickFocus);
    m_engine.SetVideoWindow(m_videoArea);
    m_engine.SetMessageDrain(this);

    m_slider = new CPosSlider;
    SubclassDlgItem(IDC_POS_SLIDER, m_slider);
    m_slider->SetThumbLength(kThumbLength);
    m_slider->SetJumpToClick(true);
    // Queued as the slider's moves are, so that the seek of a release comes before playing on.
    connect(m_slider, &CPosSlider::Tracking, this, &CPlayerView::OnSliderTracking, Qt::QueuedConnection);

    m_positionTimer.start(kPositionIntervalMs, this);
    m_engine.StartMonitor(this);
    return true;
}

void CPlayerView::SetupLayout()
{
    ResizeHook().AddControl(IDC_VIDEO_FRAME, 0, 1, 0, 1);
    ResizeHook().AddControl(IDC_POS_SLIDER, 0, 1, 1, 1);
}

void CPlayerView::OnDestroy()
{
    // The monitor reports to this view from a worker thread, so it is stopped before the base
    // takes the dialog down.
    m_engine.StopMonitor();
    m_positionTimer.stop();
    CPanelDlg::OnDestroy();
}

void CPlayerView::LoadSettings()
{
    for (DWORD cookie : { kCookieVideoScale, kCookieDeinterlaceMethod, kCookieDeinterlaceInterpolate, kCookieDeinterlaceSharpen })
        Subscribe(cookie);
    if (const CSettingBinding scale = GetBinding(kCookieVideoScale); !scale.IsEmpty())
        m_engine.SetVideoScale(ReadSetting(scale).AsLong());
    if (const CSettingBinding continuous = GetBinding(kCookiePlayCont); !continuous.IsEmpty())
        m_engine.SetContinuous(ReadSetting(continuous).AsBool());
    ApplyDeinterlaceSettings();
}

// The engine takes the three values in one call, so a change of one reads all three again. The
// method's binding stands for the group: without it nothing is set.
void CPlayerView::ApplyDeinterlaceSettings()
{
    if (GetBinding(kCookieDeinterlaceMethod).IsEmpty())
        return;
    const LONG sharpen = ReadSetting(GetBinding(kCookieDeinterlaceSharpen)).AsLong();
    const LONG interpolation = ReadSetting(GetBinding(kCookieDeinterlaceInterpolate)).AsLong();
    const LONG method = ReadSetting(GetBinding(kCookieDeinterlaceMethod)).AsLong();
    m_engine.SetDeinterlaceSettings(method, interpolation, sharpen);
}

void CPlayerView::OnSettingChanged(const QString&, const QString&, const CSettingValue& value, DWORD cookie)
{
    if (cookie == kCookieVideoScale)
        m_engine.SetVideoScale(value.AsLong());
    else if (cookie == kCookieDeinterlaceMethod || cookie == kCookieDeinterlaceInterpolate || cookie == kCookieDeinterlaceSharpen)
        ApplyDeinterlaceSettings();
}

void CPlayerView::SetTimeDisplay(CTimeCodeCtrl* display)
{
    m_display = display;
    UpdateFrameStep();
}

void CPlayerView::SetRateButton(CMenuButton* button)
{
    m_rateButton = button;
    if (m_rateButton)
        SetRateAndShow(GetRate());
}

void CPlayerView::SetMuted(bool muted)
{
    // OpenFile uses the flag again for each later file; here only a video already loaded is
    // silenced.
    m_muted = muted;
    if (m_muted && HasMedia())
        m_engine.SetVolume(0);
}

void CPlayerView::ToggleFullScreen()
{
    if (HasMedia())
        m_engine.SetFullScreen(!m_engine.IsFullScreen());
}

bool CPlayerView::SetDeinterlace(bool on)
{
    if (!m_engine.SetDeinterlace(on))
        return false;
    UpdateFrameStep();
    return true;
}

void CPlayerView::SetContinuousAndStore(bool on)
{
    m_engine.SetContinuous(on);
    WriteSetting(GetBinding(kCookiePlayCont), on);
}

// The button changes even with no video loaded. At 0.5 it reads "50%" in color 6; at 1.0 the text
// is empty and the color -1.
void CPlayerView::SetRateAndShow(double rate)
{
    if (m_rateButton) {
        m_rateButton->setText(RateButtonText(rate));
        m_rateButton->SetTextColorIndex(rate == 1.0 ? kNormalTextColor : kRateTextColor);
        m_rateButton->repaint();
    }
    if (HasMedia())
        m_engine.SetRate(rate);
}

bool CPlayerView::OnCmdMsg(UINT id, int code, void* extra, bool probe)
{
    // Stays true when a handler is cut short by a media failure, so that the failed command still
    // counts as handled.
    bool handled = true;
    IgnoringMediaFailures([&]() { handled = CPanelDlg::OnCmdMsg(id, code, extra, probe); });
    return handled;
}

bool CPlayerView::IsFullScreen()
{
    return m_engine.IsFullScreen();
}

void CPlayerView::OnEscape()
{
    if (HasMedia())
        m_engine.SetFullScreen(false);
}

bool CPlayerView::OnEnter(bool alt)
{
    if (!alt)
        return false;
    ToggleFullScreen();
    return true;
}

bool CPlayerView::OpenFile(const QString& path)
{
    // Optional, so that the catch block can end the wait cursor before the error is reported.
    std::optional<CWaitCursor> wait(std::in_place);
    // Taken before Open replaces the file: a video running at half speed is followed by one
    // running at half speed.
    const bool wasRunning = IsRunning();
    const double rate = GetRate();
    try {
        m_engine.Open(path);
        // Ahead of Run, so that a muted player gives no sound at its start.
        if (m_muted)
            m_engine.SetVolume(0);
        m_engine.SetRate(rate);
        if (wasRunning)
            m_engine.Run();
        InitSlider();
        UpdateFrameStep();
        ShowSelection();
        if (m_listener)
            m_listener->OnFileOpened(path, wasRunning);
        return true;
    } catch (const CException& e) {
        wait.reset();
        e.ReportError(MB_OK);
        if (m_listener)
            m_listener->OnFileFailed(path);
        SetRateAndShow(1.0);
        return false;
    }
}

void CPlayerView::OnDropFiles(const QStringList& paths)
{
    if (!paths.isEmpty())
        OpenFile(paths.first());
}

void CPlayerView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedLocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CPlayerView::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedLocalFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    OnDropFiles(files);
}

void CPlayerView::OnEndOfMedia(CVideoPlayer*)
{
    // The engine's worker calls this; widgets and the engine's transport belong to the
    // user-interface thread.
    QMetaObject::invokeMethod(this, [this]() {
        // Checked here because the file may have gone while the call waited in the queue.
        if (!HasMedia())
            return;
        IgnoringMediaFailures([this]() {
            m_engine.Pause();
            UpdatePosition();
        });
    }, Qt::QueuedConnection);
}

void CPlayerView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_positionTimer.timerId()) {
        CPanelDlg::timerEvent(event);
        return;
    }
    // A click that arrives with the activation comes before this tick and is swallowed; one after
    // it counts, so the flag lasts about 50 ms.
    m_ignoreClick = false;
    IgnoringMediaFailures([this]() {
        UpdatePosition();
        if (CShuttleWnd::IsShuttleActive() && m_clock.elapsed() >= m_nextShuttleTick)
            ShuttleStep();
    });
}

bool CPlayerView::IsOnPicture(QPoint global)
{
    if (IsFullScreen())
        return true;
    RECT rect {};
    QRect picture = m_videoArea->rect();
    // RECT excludes its right and bottom edges, while a QRect made from two points includes them:
    // 0 to 640 becomes 0 to 639, still 640 wide. Without a video rectangle the entire frame
    // counts.
    if (HasMedia() && m_engine.GetVideoRect(rect))
        picture = QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    return picture.contains(m_videoArea->mapFromGlobal(global));
}

void CPlayerView::mousePressEvent(QMouseEvent* event)
{
    CPanelDlg::mousePressEvent(event);
    const bool fullScreen = IsFullScreen();
    if (event->button() == Qt::LeftButton) {
        if (!fullScreen)
            m_videoArea->setFocus(Qt::MouseFocusReason);
        // The focus has moved already; only play or pause is withheld.
        if (m_ignoreClick) {
            m_ignoreClick = false;
            return;
        }
        if (HasMedia() && IsOnPicture(event->globalPosition().toPoint()))
            OnCmdMsg(ID_PLAY_PAUSE, CN_COMMAND, nullptr);
    } else if ((event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) && HasMedia()) {
        // The shuttle moves a paused video in steps. It starts at speed 0, so the picture stands
        // still until SetShuttleSpeed is called.
        IgnoringMediaFailures([this]() {
            m_engine.Pause();
            SetRateAndShow(1.0);
        });
        m_shuttleSpeed = 0;
        CShuttleWnd::StartShuttle(this, this, !fullScreen);
    }
}

// A second click soon after the first is another click on the picture; a second right
// click ends the shuttle (its window holds the mouse) and starts none.
void CPlayerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mousePressEvent(event);
}

// Keys reach the view itself only from the full-screen video window, which forwards them.
void CPlayerView::keyPressEvent(QKeyEvent* event)
{
    if (!IsFullScreen() || !PreTranslateMessage(this, event))
        CPanelDlg::keyPressEvent(event);
}

void CPlayerView::keyReleaseEvent(QKeyEvent* event)
{
    if (!IsFullScreen() || !PreTranslateMessage(this, event))
        CPanelDlg::keyReleaseEvent(event);
}

void CPlayerView::SetShuttleSpeed(int percent)
{
    m_shuttleSpeed = percent;
    // Makes a new speed take effect at the next timer tick instead of after the wait set for the
    // old one.
    m_nextShuttleTick = 0;
}

// The video is left paused where the shuttle brought it, even if it was running before.
void CPlayerView::EndShuttle()
{
    IgnoringMediaFailures([this]() { m_engine.Pause(); });
    m_shuttleSpeed = 0;
    m_nextShuttleTick = 0;
}

void CPlayerView::ShuttleStep()
{
    if (m_shuttleSpeed == 0 || !HasMedia())
        return;
    // The division turns a frame time of 400000 into 40; fractions are dropped, so 333667 gives
    // 33.
    const CShuttleStep step = ComputeShuttleStep(int(m_engine.GetFrameTime() / 10000), m_shuttleSpeed);
    MoveBy(step.deltaMs);
    // Counted from the end of the move, so a slow move delays the next step rather than piling
    // steps up. With an interval of 120 and a tick every 50 ms, the next step comes at about the
    // third tick.
    m_nextShuttleTick = m_clock.elapsed() + step.intervalMs;
}
