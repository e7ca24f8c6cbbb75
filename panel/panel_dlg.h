#pragma once
// The base of the two dialogs of a player panel (view and control bar): the panel's mode
// (alone, first or second of two), the partner that gets the keys it does not handle, and
// setting bindings addressed by small cookies that the main window gives it.

#include "settings/settings.h"
#include "ui/dialog_ext.h"

#include <QHash>

struct CSettingBinding {
    QString section;
    QString key;
    CSettingValue defaultValue;

    bool IsEmpty() const { return section.isEmpty() && key.isEmpty(); }
};

class CPanelDlg : public CDialogExt, public ISettingsListener {
    Q_OBJECT

public:
    enum Mode { SinglePanel = 0, FirstOfTwo = 1, SecondOfTwo = 2 };

    explicit CPanelDlg(UINT templateId, QWidget* parent = nullptr);
    ~CPanelDlg() override;

    // Builds the child dialog inside `parent`, remembers its template size and loads the
    // settings. Throws CException when the template cannot be made.
    void Create(QWidget* parent);
    // Saves the settings and lets go of what the panel holds, once; the most derived
    // destructor calls it, the owner may call it earlier.
    void DestroyPanel();

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    QSize GetTemplateSize() const { return m_templateSize; }
    void SetPartner(CPanelDlg* partner) { m_partner = partner; }
    CPanelDlg* GetPartner() const { return m_partner; }

    void SetBinding(DWORD cookie, const CSettingBinding& binding) { m_bindings.insert(cookie, binding); }
    // A copy; an empty binding when the cookie has none.
    CSettingBinding GetBinding(DWORD cookie) const { return m_bindings.value(cookie); }
    CSettingValue ReadSetting(const CSettingBinding& binding) const;
    void WriteSetting(const CSettingBinding& binding, const CSettingValue& value) const;
    void Subscribe(DWORD cookie);

    // The controls' enabled and checked states, from the update handlers.
    void UpdatePanelControls() { OnIdleUpdate(); }

    virtual bool IsFullScreen() { return false; }
    virtual void LoadSettings() { }
    virtual void SaveSettings() { }
    virtual void OnEscape() { }
    // Enter (alt: Alt+Enter); true when it was used.
    virtual bool OnEnter(bool alt);
    virtual void OnModeChanged() { }

    bool PreTranslateMessage(QObject* receiver, QEvent* event) override;

    void OnSettingDeleted(const QString&, const QString&, DWORD) override { }

protected:
    // Escape and Enter, which come first wherever the focus is; true when one was used.
    bool TranslateEscapeOrEnter(QEvent* event);
    // The panel rule for keys, after what a subclass handles itself.
    bool TranslatePanelKey(QObject* receiver, QEvent* event);
    // The dialog's own key handling (accelerators, then navigation).
    bool TranslateDialogKey(QObject* receiver, QEvent* event) { return CDialogExt::PreTranslateMessage(receiver, event); }

    // Before the window goes: the panel's settings are saved.
    virtual void OnDestroy() { SaveSettings(); }
    // A panel is part of the main window: OK and Cancel never end it.
    void OnOK() override { }
    void OnCancel() override { }

private:
    int m_mode = SinglePanel;
    QSize m_templateSize;
    CPanelDlg* m_partner = nullptr;
    QHash<DWORD, CSettingBinding> m_bindings;
    bool m_destroyed = false;
};
