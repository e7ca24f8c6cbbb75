// The commands a control bar routes to its view, and their update handlers.

#include "panel/play_rates.h"
#include "panel/player_view.h"
#include "panel/shuttle/shuttle_wnd.h"
#include "res/resource_ids.h"
#include "ui/about/about_dlg.h"
#include "ui/time_code_ctrl.h"

#include <QGuiApplication>

namespace {

// Asks the window system for the keys as they are now, not as they stood when the last input event
// was delivered.
bool IsControlHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

constexpr int kJumpMs = 1000;

} // namespace

// The lambdas stay registered in `m_commands` and capture `this`, so they read the engine and the
// view's state when a command arrives, not when it is registered.
void CPlayerView::RegisterCommands()
{
    m_commands.OnCommand(IDC_PLAY, [this]() { Play(); });
    m_commands.OnCommand(IDC_PAUSE, [this]() { m_engine.Pause(); });
    m_commands.OnCommand(IDC_STOP, [this]() { m_engine.StopAndRewind(); });
    m_commands.OnCommand(ID_PLAY_PAUSE, [this]() { TogglePlayPause(); });
    // Goes through GoTo rather than straight to the engine, so the marks are honoured and the
    // display follows.
    m_commands.OnCommand(IDC_BEGIN, [this]() { GoTo(0); });
    m_commands.OnCommand(IDC_BACK, [this]() { MoveBy(-kJumpMs); });
    m_commands.OnCommand(IDC_STEP_BACK, [this]() { StepFrame(-1); });
    m_commands.OnCommand(IDC_STEP_FORWARD, [this]() { StepFrame(1); });
    m_commands.OnCommand(IDC_FORWARD, [this]() { MoveBy(kJumpMs); });
    // The cast has to come before the multiplication: as an int, the product would overflow once
    // the duration passes 214,748 ms, about three and a half minutes.
    m_commands.OnCommand(IDC_END, [this]() { GoTo(REFERENCE_TIME(m_durationMs) * 10000); });
    m_commands.OnCommand(IDC_MARK_BEGIN, [this]() {
        m_engine.SetBeginMark(m_engine.GetPosition());
        // Setting a mark in the engine does not touch the slider here; this call carries the new
        // selection over to it.
        ShowSelection();
    });
    m_commands.OnCommand(IDC_MARK_END, [this]() {
        m_engine.SetEndMark(m_engine.GetPosition());
        ShowSelection();
    });
    m_commands.OnCommand(IDC_DEINTERLACE, [this]() { ToggleDeinterlace(); });
    m_commands.OnCommand(IDC_CONTINUOUS, [this]() { SetContinuousAndStore(!IsContinuous()); });
    m_commands.OnCommandRange(ID_RATE_100, ID_RATE_3, [this](UINT id) {
        // A command in the range that yields no positive rate leaves the current rate alone.
        if (const double rate = RateOfCommand(id); rate > 0.0)
            SetRateAndShow(rate);
    });
    m_commands.OnCommand(ID_REFRESH, [this]() { Refresh(); });
    m_commands.OnCommand(IDHELP, []() {
        CAboutDlg about;
        about.DoModal();
    });
}

void CPlayerView::RegisterUpdates()
{
    // `withMedia` and `state` are locals of this function, so the handlers below copy them with
    // `[=]`. Capturing them by reference would leave the handlers with dangling references once
    // registration returns.
    const auto withMedia = [this](CCmdUI* cmdUI) { cmdUI->Enable(HasMedia()); };
    const auto state = [this]() { return m_engine.GetState(); };
    m_commands.OnUpdate(IDC_PLAY, [=](CCmdUI* cmdUI) {
        withMedia(cmdUI);
        cmdUI->SetCheck(state() == CVideoPlayer::Running);
    });
    m_commands.OnUpdate(IDC_PAUSE, [=, this](CCmdUI* cmdUI) {
        withMedia(cmdUI);
        // The engine can be paused while the shuttle moves the position. At a speed other than 0
        // the check mark then belongs to Back or Forward; at speed 0 it returns to Pause.
        const bool shuttling = CShuttleWnd::IsShuttleActive() && m_shuttleSpeed != 0;
        cmdUI->SetCheck(state() == CVideoPlayer::Paused && !shuttling);
    });
    m_commands.OnUpdate(IDC_STOP, [=](CCmdUI* cmdUI) {
        withMedia(cmdUI);
        cmdUI->SetCheck(state() == CVideoPlayer::Stopped);
    });
    for (UINT id : { UINT(ID_PLAY_PAUSE), UINT(IDC_BEGIN), UINT(IDC_STEP_BACK), UINT(IDC_STEP_FORWARD), UINT(IDC_END) })
        m_commands.OnUpdate(id, withMedia);
    m_commands.OnUpdate(IDC_BACK, [=, this](CCmdUI* cmdUI) {
        withMedia(cmdUI);
        cmdUI->SetCheck(CShuttleWnd::IsShuttleActive() && m_shuttleSpeed < 0);
    });
    m_commands.OnUpdate(IDC_FORWARD, [=, this](CCmdUI* cmdUI) {
        withMedia(cmdUI);
        cmdUI->SetCheck(CShuttleWnd::IsShuttleActive() && m_shuttleSpeed > 0);
    });
    // Without at least one whole millisecond of duration there is no scale between slider and
    // time: SliderTime gives -1 and UpdatePosition leaves the thumb alone.
    m_commands.OnUpdate(IDC_POS_SLIDER, [this](CCmdUI* cmdUI) { cmdUI->Enable(m_durationMs >= 1); });
    const auto markable = [this](CCmdUI* cmdUI) { cmdUI->Enable(m_durationMs > 0 && HasMedia()); };
    m_commands.OnUpdate(IDC_MARK_BEGIN, markable);
    m_commands.OnUpdate(IDC_MARK_END, markable);
    m_commands.OnUpdate(IDC_DEINTERLACE, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(HasMedia() && m_engine.CanDeinterlace());
        cmdUI->SetCheck(IsDeinterlace());
    });
    m_commands.OnUpdate(IDC_CONTINUOUS, [this](CCmdUI* cmdUI) {
        cmdUI->Enable(true);
        cmdUI->SetCheck(IsContinuous());
    });
    // One handler serves the whole range by taking the rate command from `cmdUI->Id()`. It sets
    // only the check mark, not the enabled state.
    m_commands.OnUpdateRange(ID_RATE_100, ID_RATE_3, [this](CCmdUI* cmdUI) {
        cmdUI->SetCheck(IsRateCommandChecked(cmdUI->Id(), GetRate()));
    });
}

// Play at the end of a paused video starts over. The seek passes true where GoTo passes
// HonoursMarks(), so Ctrl makes no difference here, and the position is shown before the engine
// runs.
void CPlayerView::Play()
{
    if (m_engine.GetState() == CVideoPlayer::Paused && m_engine.IsAtEnd()) {
        m_engine.SeekTo(0, true);
        UpdatePosition();
    }
    m_engine.Run();
}

// Every state other than Running leads to Play, so a paused video at its end is rewound here too.
void CPlayerView::TogglePlayPause()
{
    if (m_engine.GetState() != CVideoPlayer::Running)
        Play();
    else
        m_engine.Pause();
}

bool CPlayerView::HonoursMarks()
{
    return m_engine.IsInSelection() && !IsControlHeld();
}

void CPlayerView::GoTo(REFERENCE_TIME t)
{
    // HonoursMarks() is evaluated before the seek, so the position being left decides whether the
    // marks count, not the target.
    m_engine.SeekTo(t, HonoursMarks());
    UpdatePosition();
}

void CPlayerView::MoveBy(int ms)
{
    // Engine time is in units of 100 ns, 10,000 to the millisecond. The division drops the
    // fraction: from 12,345,678 a jump of 1000 ms gives 1234 + 1000 = 2234 ms, or 22,340,000.
    GoTo((m_engine.GetPosition() / 10000 + ms) * 10000);
}

// By the frames' own time stamps: a step of the frame time in whole milliseconds would
// repeat or skip frames at 29.97 or 59.94 frames a second.
void CPlayerView::StepFrame(int direction)
{
    m_engine.StepFrame(direction, HonoursMarks());
    UpdatePosition();
}

void CPlayerView::ToggleDeinterlace()
{
    SetDeinterlace(!IsDeinterlace());
}

void CPlayerView::Refresh()
{
    // The reset must precede UpdateFrameStep, which reads the frame time from the engine and hands
    // it to the display.
    m_engine.ResetFrameTime();
    UpdateFrameStep();
    update();
    // findChildren descends through all levels, so nested controls are included; repaint draws at
    // once instead of waiting for the event loop as update does.
    for (QWidget* child : findChildren<QWidget*>())
        child->repaint();
    repaint();
}
