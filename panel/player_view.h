#pragma once
// The upper dialog of a player panel: the video area with the position slider below it.
// Owns the player engine, applies the view's settings to it, executes the commands the
// control bar routes to it, drives the position display and the slider from a 50 ms
// timer, and turns clicks on the picture into play and pause and the right or middle
// button into the shuttle. Lives on the user-interface thread; the engine's end-of-media
// call from its worker is posted back here.

#include "engine/video_player.h"
#include "panel/panel_dlg.h"
#include "panel/shuttle/shuttle_sink.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>

class CMenuButton;
class CPosSlider;
class CTimeCodeCtrl;
class IViewListener;
class QFrame;

class CPlayerView : public CPanelDlg, public IPlayerListener, public IShuttleSink {
    Q_OBJECT

public:
    explicit CPlayerView(QWidget* parent = nullptr);
    ~CPlayerView() override;

    void Create(QWidget* parent) { CPanelDlg::Create(parent); }

    void SetListener(IViewListener* listener) { m_listener = listener; }
    void SetTimeDisplay(CTimeCodeCtrl* display);
    void SetRateButton(CMenuButton* button);
    // The second player is silent: its sound goes off with every file.
    void SetMuted(bool muted);

    CVideoPlayer& GetEngine() { return m_engine; }
    bool HasMedia() const { return m_engine.GetState() != CVideoPlayer::NoMedia; }
    bool IsRunning() const { return m_engine.GetState() == CVideoPlayer::Running; }
    void ToggleFullScreen();
    // True when the engine's deinterlacing changed.
    bool SetDeinterlace(bool on);
    bool IsDeinterlace() const { return m_engine.IsDeinterlace(); }
    void SetContinuousAndStore(bool on);
    bool IsContinuous() const { return m_engine.IsContinuous(); }
    void SetRateAndShow(double rate);
    double GetRate() { return m_engine.GetRate(); }

    // Position display and slider (player_view_position.cpp).
    void UpdatePosition();
    void InitSlider();
    // The time under the slider's thumb; -1 without a duration.
    REFERENCE_TIME SliderTime() const;
    void ShowSelection();
    void UpdateFrameStep();
    void SeekFromDisplay();

    // Files.
    bool OpenFile(const QString& path);
    void OnDropFiles(const QStringList& paths);
    QString GetFileName() const { return m_engine.GetFileName(); }

    // A failed media call leaves the video as it was: the command has had no effect.
    bool OnCmdMsg(UINT id, int code, void* extra, bool probe = false) override;

    bool IsFullScreen() override;
    void OnEscape() override;
    bool OnEnter(bool alt) override;
    void LoadSettings() override;
    void OnSettingChanged(const QString& section, const QString& key, const CSettingValue& value, DWORD cookie) override;

    void OnEndOfMedia(CVideoPlayer* player) override;
    void SetShuttleSpeed(int percent) override;
    void EndShuttle() override;

    CPosSlider* Slider() const { return m_slider; }
    QFrame* VideoArea() const { return m_videoArea; }

protected:
    bool OnInitDialog() override;
    void SetupLayout() override;
    void OnScroll(QAbstractSlider* slider) override;
    void OnDestroy() override;

    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Commands (player_view_commands.cpp).
    void RegisterCommands();
    void RegisterUpdates();
    void Play();
    void TogglePlayPause();
    // Moves keep to the selection while the position is inside it, unless Ctrl is held.
    bool HonoursMarks();
    // Seeks to `t` and shows the position.
    void GoTo(REFERENCE_TIME t);
    void MoveBy(int ms);
    void StepFrame(int direction);
    void ToggleDeinterlace();
    void Refresh();
    void ApplyDeinterlaceSettings();

    void OnSliderTracking(bool started);
    void ShuttleStep();
    // Whether a click at `global` lies on the picture (anywhere in full screen).
    bool IsOnPicture(QPoint global);

    CVideoPlayer m_engine;
    QFrame* m_videoArea = nullptr;
    CPosSlider* m_slider = nullptr;
    IViewListener* m_listener = nullptr;
    QPointer<CTimeCodeCtrl> m_display;
    QPointer<CMenuButton> m_rateButton;
    QBasicTimer m_positionTimer;
    int m_shuttleSpeed = 0;
    int m_durationMs = 0;
    int m_lastMs = -1;
    QElapsedTimer m_clock;
    qint64 m_nextShuttleTick = 0;
    bool m_scrolling = false;
    bool m_wasRunning = false;
    bool m_ignoreClick = false;
    bool m_muted = false;
};
