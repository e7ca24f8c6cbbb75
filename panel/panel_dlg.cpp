/*
 * Gives panel dialogs a shared life cycle, settings access and key routing. Create ends in the
 * virtual LoadSettings, so bindings it reads must be set earlier. A key press tries Escape and
 * Enter first, then goes to the partner if there is one, else to the panel's own accelerators and
 * navigation.
 */
#include "panel/panel_dlg.h"

#include "platform/errors/exception.h"

#include <QKeyEvent>

CPanelDlg::CPanelDlg(UINT templateId, QWidget* parent) : CDialogExt(templateId, parent) { }

CPanelDlg::~CPanelDlg()
{
    // Ends what Subscribe registered, so the settings keep no pointer to a destroyed panel.
    GetSettings()->RemoveListener(this);
}

void CPanelDlg::Create(QWidget* parent)
{
    if (!CDialog::Create(parent))
        throw CException();
    m_templateSize = size();
    LoadSettings();
}

void CPanelDlg::DestroyPanel()
{
    if (m_destroyed)
        return;
    // Set before the call, so a DestroyPanel from within OnDestroy returns at once.
    m_destroyed = true;
    OnDestroy();
}

void CPanelDlg::SetMode(int mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    OnModeChanged();
}

CSettingValue CPanelDlg::ReadSetting(const CSettingBinding& binding) const
{
    return GetSettings()->Get(binding.section, binding.key, binding.defaultValue);
}

void CPanelDlg::WriteSetting(const CSettingBinding& binding, const CSettingValue& value) const
{
    if (!binding.IsEmpty())
        GetSettings()->Set(binding.section, binding.key, value);
}

void CPanelDlg::Subscribe(DWORD cookie)
{
    const CSettingBinding binding = GetBinding(cookie);
    if (!binding.IsEmpty())
        GetSettings()->AddListener(binding.section, binding.key, this, cookie);
}

bool CPanelDlg::OnEnter(bool)
{
    return false;
}

bool CPanelDlg::PreTranslateMessage(QObject* receiver, QEvent* event)
{
    return TranslatePanelKey(receiver, event);
}

bool CPanelDlg::TranslateEscapeOrEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        OnEscape();
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter counts as used only if OnEnter says so; the base refuses it, and the key goes on.
    return enter && OnEnter(key->modifiers().testFlag(Qt::AltModifier));
}

bool CPanelDlg::TranslatePanelKey(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return TranslateDialogKey(receiver, event);
    if (TranslateEscapeOrEnter(event))
        return true;
    // The link has to run one way: under this rule, two panels naming each other would pass an
    // unused key back and forth endlessly.
    if (m_partner)
        return m_partner->PreTranslateMessage(receiver, event);
    // In full screen every key is a command or nothing: there are no controls to navigate.
    if (IsFullScreen()) {
        TranslateAccelerators(event);
        return true;
    }
    return TranslateDialogKey(receiver, event);
}
