// The bar's recent-file list: its box, how opening files moves entries in it, and its
// stored form in the bar's settings section.

#include "panel/panel_bindings.h"
#include "panel/player_bar.h"
#include "panel/player_view.h"
#include "res/resource_ids.h"

#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QLineEdit>

#include <functional>
#include <utility>

namespace {

// Calls back when its watched widget loses the keyboard focus, except to the box's own
// drop-down list.
class CFocusLeaveWatch : public QObject {
public:
    CFocusLeaveWatch(QObject* parent, std::function<void()> onLeave) : QObject(parent), m_onLeave(std::move(onLeave)) { }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            m_onLeave();
        return false;
    }

private:
    std::function<void()> m_onLeave;
};

} // namespace

void CPlayerBar::InitRecentFiles()
{
    auto* box = qobject_cast<QComboBox*>(GetDlgItem(IDC_RECENT_FILES));
    m_recent.Attach(box);
    if (!box || !box->lineEdit())
        return;
    // What is typed completes to a listed path only as the file system spells it.
    if (box->completer())
        box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // The box holds the focus for its edit field.
    m_recentFocusWatch = new CFocusLeaveWatch(box, [this]() { OnRecentKillFocus(); });
    box->installEventFilter(m_recentFocusWatch);
}

void CPlayerBar::ReleaseRecentFiles()
{
    delete m_recentFocusWatch.data();
    m_recent.Attach(nullptr);
}

void CPlayerBar::RegisterFileCommands()
{
    m_commands.OnCommand(IDC_OPEN, [this]() { OnOpen(); });
    m_commands.OnCommand(IDC_FIND, [this]() { OnFind(); });
    m_commands.OnCommand(IDC_RELOAD, [this]() { OpenCurrent(); });
    m_commands.OnCommand(IDOK, [this]() { OpenCurrent(); });
    m_commands.OnControl(CBN_SELCHANGE, IDC_RECENT_FILES, [this]() { OnRecentSelChange(); });
}

void CPlayerBar::LoadSettings()
{
    Subscribe(kCookieMaxMRU);
    m_recent.SetMaxEntries(MaxEntriesOf(ReadSetting(GetBinding(kCookieMaxMRU))));
    if (const CSettingBinding files = GetBinding(kCookieRecentFiles); !files.IsEmpty())
        m_recent.Load(CSettingsSection(GetSettings(), files.section));
}

void CPlayerBar::SaveSettings()
{
    if (const CSettingBinding files = GetBinding(kCookieRecentFiles); !files.IsEmpty())
        m_recent.Save(CSettingsSection(GetSettings(), files.section));
}

void CPlayerBar::OnSettingChanged(const QString&, const QString&, const CSettingValue& value, DWORD cookie)
{
    if (cookie == kCookieMaxMRU)
        m_recent.SetMaxEntries(MaxEntriesOf(value));
}

bool CPlayerBar::OpenCurrent()
{
    const QString path = m_recent.Box() ? m_recent.Box()->currentText().trimmed() : QString();
    if (!m_view || path.isEmpty())
        return false;
    return m_view->OpenFile(path);
}

bool CPlayerBar::OpenIfEmpty()
{
    return (m_view && m_view->HasMedia()) || OpenCurrent();
}

void CPlayerBar::OnFileOpened(const QString& path, bool wasRunning)
{
    AddRecent(path);
    if (!wasRunning) {
        UpdatePanelControls();
        FocusControl(IDC_PLAY);
    }
}

void CPlayerBar::OnFileFailed(const QString& path)
{
    RemoveRecent(path);
}

// Picking the file that is loaded already does not load it again.
void CPlayerBar::OnRecentSelChange()
{
    QComboBox* box = m_recent.Box();
    if (!m_view || !box || box->currentIndex() < 0)
        return;
    const QString path = box->itemText(box->currentIndex());
    if (!path.isEmpty() && path != m_view->GetFileName())
        m_view->OpenFile(path);
}

// An emptied box shows the loaded file again when the user leaves it.
void CPlayerBar::OnRecentKillFocus()
{
    QComboBox* box = m_recent.Box();
    if (!m_view || !box || !box->currentText().trimmed().isEmpty())
        return;
    if (const QString loaded = m_view->GetFileName(); !loaded.isEmpty())
        AddRecent(loaded);
}

void CPlayerBar::RemoveShownRecent()
{
    QComboBox* box = m_recent.Box();
    const int selected = box ? box->currentIndex() : -1;
    if (selected < 0)
        return;
    RemoveRecent(box->currentText().trimmed());
    box->setCurrentIndex(selected);
}
