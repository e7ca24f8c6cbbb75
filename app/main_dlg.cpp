/*
 * Runs the main window around its panels: start-up, command routing, idle updates, dropped files
 * and closing. OnInitDialog builds the first panel before it opens anything from the command line.
 * Commands go to the bar of the focused panel first and then to the handlers registered in the
 * constructor, apart from cancel and F1, which skip the bars. An about box wanted at start waits
 * as a flag for the first idle update.
 */
#include "app/main_dlg.h"

#include "app/cmd_line.h"
#include "app/player_app.h"
#include "panel/player_bar.h"
#include "panel/player_view.h"
#include "res/resource_ids.h"
#include "ui/dropped_files.h"
#include "res/strings.h"
#include "settings/setting_keys.h"
#include "ui/about/about_dlg.h"
#include "ui/options/options_dialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>

namespace {

bool Contains(const QWidget* panel, QPoint pos)
{
    return panel && panel->geometry().contains(pos);
}

} // namespace

CMainDlg::CMainDlg(QWidget* parent) : CDialogExt(IDD_MAIN, parent)
{
    RegisterCommands();
}

CMainDlg::~CMainDlg()
{
    // The second view leaves the first bar's sync group before it is destroyed, then the panels go
    // in reverse order of creation. Without a second panel both steps do nothing.
    SetSyncMember(0, 1, false);
    DestroyPanel(1);
    DestroyPanel(0);
}

void CMainDlg::RegisterCommands()
{
    m_commands.OnCommand(IDHELP, [this]() { ShowAbout(); });
    m_commands.OnCommand(ID_APP_ABOUT, [this]() { ShowAbout(); });
    m_commands.OnCommand(ID_APP_OPTIONS, [this]() { ShowOptions(); });
    // F1 in a dialog above this one is not a request for another about box.
    m_commands.OnCommand(ID_HELP, [this]() {
        if (isEnabled() && QApplication::activeModalWidget() == this)
            ShowAbout();
    });
}

bool CMainDlg::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    if (const CPlayerApp* app = CPlayerApp::Instance())
        setWindowTitle(app->GetAppName());
    else
        setWindowTitle(LoadString(IDS_APP_NAME));
    SetDialogIcon(IDI_APP);
    setAcceptDrops(true);
    RestorePlacement();
    // SetWindowCount creates only the second panel and uses the first one unchecked, so the first
    // must exist by then.
    CreatePanel(0);
    SetWindowCount(1);

    const CPlayerApp* app = CPlayerApp::Instance();
    const CCmdLine commandLine = app ? CCmdLine(app->GetCommandLine().toUtf8().constData()) : CCmdLine();
    const bool opened = OpenFromCommandLine(commandLine);
    // A file named on the command line holds back the about box even when it could not be opened.
    m_showAboutPending = commandLine.GetFile().isEmpty() && SettingKeys::ShowAboutOnStart.Get().AsBool();
    return !opened;
}

bool CMainDlg::OpenFromCommandLine(const CCmdLine& commandLine)
{
    bool found = false;
    // The search only fills the bar here. What it found is opened below if no file was opened by
    // name, so an explicit file wins over "-s".
    if (commandLine.HasOption(QStringLiteral("s")))
        found = m_bars[0]->SearchAndFill(commandLine.GetOption(QStringLiteral("s")));
    bool opened = false;
    const QFileInfo file(commandLine.GetFile());
    if (!commandLine.GetFile().isEmpty() && file.exists())
        opened = m_views[0]->OpenFile(file.absoluteFilePath());
    if (!opened && found)
        opened = m_bars[0]->OpenIfEmpty();
    return opened;
}

void CMainDlg::OnIdleUpdate()
{
    CDialogExt::OnIdleUpdate();
    for (int panel = 0; panel < 2; ++panel) {
        if (m_views[panel])
            m_views[panel]->UpdatePanelControls();
        if (m_bars[panel])
            m_bars[panel]->UpdatePanelControls();
    }
    if (m_showAboutPending) {
        // Cleared before the box opens, because its modal loop may bring further idle updates that
        // would open another one.
        m_showAboutPending = false;
        ShowAbout();
    }
}

void CMainDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.DoModal();
}

void CMainDlg::ShowOptions()
{
    COptionsDialog options(this);
    options.DoModal();
}

CPlayerBar* CMainDlg::FocusedBar() const
{
    if (!m_views[0])
        return nullptr;
    if (!m_views[1])
        return m_bars[0].get();
    // Climbs from the focused widget towards this window. Focus outside the second panel, or no
    // focus at all, selects the first bar.
    for (const QWidget* widget = QApplication::focusWidget(); widget && widget != this; widget = widget->parentWidget()) {
        if (widget == m_views[1].get() || widget == m_bars[1].get())
            return m_bars[1].get();
    }
    return m_bars[0].get();
}

bool CMainDlg::OnCmdMsg(UINT id, int code, void* extra, bool probe)
{
    // Cancel bypasses the panels and counts as handled even without a handler, except for a state
    // update, where the base class's answer stands.
    if (id == IDCANCEL)
        return CDialogExt::OnCmdMsg(id, code, extra, probe) || code != CN_UPDATE_COMMAND_UI;
    // F1 is the main window's: the panels' dialogs have a help command of their own.
    if (id == ID_HELP)
        return CDialogExt::OnCmdMsg(id, code, extra, probe);
    if (CPlayerBar* bar = FocusedBar(); bar && bar->OnCmdMsg(id, code, extra, probe))
        return true;
    return CDialogExt::OnCmdMsg(id, code, extra, probe);
}

void CMainDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CMainDlg::done(int result)
{
    // Placement and settings are saved on the first call only, while the panels still exist; a
    // later call just reaches the base class.
    if (!m_destroyed) {
        m_destroyed = true;
        SavePlacement();
        GetSettings()->Save();
    }
    CDialogExt::done(result);
}

void CMainDlg::resizeEvent(QResizeEvent* event)
{
    CDialogExt::resizeEvent(event);
    // Resize events can come before the first panel exists, and a minimized window has no useful
    // size to lay out.
    if (GetWindowCount() >= 1 && !isMinimized())
        Layout(GetWindowCount());
}

// Desktops give an application no system menu of its own: the window's own space and
// the bars' empty space offer its entries.
void CMainDlg::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* options = menu.addAction(LoadString(ID_APP_OPTIONS));
    menu.addSeparator();
    QAction* about = menu.addAction(LoadString(ID_APP_ABOUT).arg(windowTitle()));
    QAction* chosen = menu.exec(event->globalPos());
    // A dismissed menu returns null, which matches neither entry, so nothing is run.
    if (chosen == options)
        OnCommand(ID_APP_OPTIONS, CN_COMMAND, nullptr);
    else if (chosen == about)
        OnCommand(ID_APP_ABOUT, CN_COMMAND, nullptr);
}

void CMainDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedLocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainDlg::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedLocalFiles(event->mimeData());
    const QPoint pos = event->position().toPoint();
    for (int panel = 0; panel < 2 && !files.isEmpty(); ++panel) {
        // Panel geometry and drop position are both in this window's coordinates. A drop on a bar
        // goes to the view above it; one on the side margins is not accepted.
        if (Contains(m_views[panel].get(), pos) || Contains(m_bars[panel].get(), pos)) {
            event->acceptProposedAction();
            m_views[panel]->OnDropFiles(files);
            return;
        }
    }
}
