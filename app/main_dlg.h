#pragma once
// The application's main window: one or two player panels side by side (view above bar),
// their synchronisation, the window's placement across runs, the about box and options,
// and the files dropped on it. Runs modally for the whole working life of the program.

#include "panel/layout_host.h"
#include "ui/dialog_ext.h"

#include <QPointer>

#include <memory>

class CCmdLine;
class CPlayerBar;
class CPlayerView;

class CMainDlg : public CDialogExt, public ILayoutHost, public ISyncHost {
    Q_OBJECT

public:
    explicit CMainDlg(QWidget* parent = nullptr);
    ~CMainDlg() override;

    void ToggleTwoWindows() override;
    bool HasTwoWindows() const override { return m_bars[1] != nullptr; }
    void SetSync(bool on) override;

    int GetWindowCount() const { return (m_views[0] ? 1 : 0) + (m_views[1] ? 1 : 0); }
    CPlayerView* GetView(int panel) const { return m_views[panel].get(); }
    CPlayerBar* GetBar(int panel) const { return m_bars[panel].get(); }

    bool OnCmdMsg(UINT id, int code, void* extra, bool probe = false) override;

protected:
    bool OnInitDialog() override;
    void OnIdleUpdate() override;
    void OnCancel() override;
    void done(int result) override;

    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void RegisterCommands();
    // Opens what the command line names; true when a file was opened.
    bool OpenFromCommandLine(const CCmdLine& commandLine);
    void ShowAbout();
    void ShowOptions();
    // The bar of the panel that holds the keyboard focus; null without panels.
    CPlayerBar* FocusedBar() const;

    // Panels (main_dlg_panels.cpp).
    void CreatePanel(int panel);
    void DestroyPanel(int panel);
    void SetWindowCount(int count);
    void SetSyncMember(int barIndex, int viewIndex, bool add);
    void Layout(int count);
    void WidenForTwoWindows();
    void StartSecondPanelInStep();

    // Placement (main_dlg_panels.cpp).
    void RestorePlacement();
    void SavePlacement();

    std::unique_ptr<CPlayerView> m_views[2];
    std::unique_ptr<CPlayerBar> m_bars[2];
    int m_singleWidth = 0;
    bool m_showAboutPending = false;
    bool m_destroyed = false;
};
