#pragma once
// The lower dialog of a player panel: transport buttons, the rate menu button, the
// position display, marks, continuous play, deinterlacing and the two-window buttons.
// It holds no player state: every command goes to its view or, for the commands that
// drive both videos together, to every view of its sync group, and its controls are
// enabled and checked by the views' update handlers at idle time.

#include "panel/panel_dlg.h"
#include "panel/recent_files.h"
#include "panel/view_listener.h"

#include <QList>
#include <QPointer>

class CMenuButton;
class CPlayerView;
class CTimeCodeCtrl;
class ILayoutHost;
class ISyncHost;

class CPlayerBar : public CPanelDlg, public IViewListener {
    Q_OBJECT

public:
    explicit CPlayerBar(QWidget* parent = nullptr);
    ~CPlayerBar() override;

    void Create(QWidget* parent) { CPanelDlg::Create(parent); }

    void AttachView(CPlayerView* view);
    CPlayerView* GetView() const { return m_view; }
    void AddToSyncGroup(CPlayerView* view);
    void RemoveFromSyncGroup(CPlayerView* view);
    void ClearSyncGroup() { m_syncGroup.clear(); }
    const QList<CPlayerView*>& SyncGroup() const { return m_syncGroup; }
    void SetLayoutHost(ILayoutHost* host) { m_layoutHost = host; }
    void SetSyncHost(ISyncHost* host) { m_syncHost = host; }

    CTimeCodeCtrl* TimeDisplay() const { return m_display; }
    CMenuButton* RateButton() const { return m_rateButton; }

    // The recent-file list (player_bar_files.cpp).
    void AddRecent(const QString& path) { m_recent.Add(path); }
    void RemoveRecent(const QString& path) { m_recent.Remove(path); }
    // Opens the file named in the recent-file box; false without a view or a name.
    bool OpenCurrent();
    // True when the view has a video already, else OpenCurrent.
    bool OpenIfEmpty();
    // Fills the list with the video files in and below `folder`, the first found on top;
    // false when there were none (the list is then as it was).
    bool SearchAndFill(const QString& folder);

    bool IsFullScreen() override;
    bool OnEnter(bool alt) override;
    void OnModeChanged() override;
    bool PreTranslateMessage(QObject* receiver, QEvent* event) override;
    bool OnCmdMsg(UINT id, int code, void* extra, bool probe = false) override;
    void LoadSettings() override;
    void SaveSettings() override;
    void OnSettingChanged(const QString& section, const QString& key, const CSettingValue& value, DWORD cookie) override;

    void OnFileOpened(const QString& path, bool wasRunning) override;
    void OnFileFailed(const QString& path) override;

protected:
    bool OnInitDialog() override;
    void SetupLayout() override;
    void AddTooltips() override;
    // Unhandled commands are disabled: a button nobody answers must not look usable.
    void OnIdleUpdate() override;

private:
    void RegisterCommands();
    void ToggleTwoWindows();
    void ToggleSync();
    // The commands that drive every view of the sync group (player_bar_routing.cpp).
    bool RouteToSyncGroup(UINT id, int code, void* extra, bool probe);
    void ToggleInSyncGroup(UINT id);
    // The file commands and the recent-file box (player_bar_files.cpp, player_bar_open.cpp).
    void RegisterFileCommands();
    void InitRecentFiles();
    // The box loses the focus while the bar's widgets go: from then on nothing of the bar
    // may hear of it.
    void ReleaseRecentFiles();
    void OnRecentSelChange();
    void OnRecentKillFocus();
    void RemoveShownRecent();
    void OnOpen();
    void OnFind();

    // The main window may delete the view before its bar.
    QPointer<CPlayerView> m_view;
    QList<CPlayerView*> m_syncGroup;
    ILayoutHost* m_layoutHost = nullptr;
    ISyncHost* m_syncHost = nullptr;
    CTimeCodeCtrl* m_display = nullptr;
    CMenuButton* m_rateButton = nullptr;
    CRecentFiles m_recent;
    QPointer<QObject> m_recentFocusWatch;
};
