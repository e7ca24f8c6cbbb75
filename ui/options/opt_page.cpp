/*
 * Moves values between the settings and the page's bound controls, and marks the page modified
 * when the user changes one of them. All traffic runs over m_bindings: DoDataExchange walks it to
 * fill or save, OnReset to put defaults back, and IsBound to tell bound controls from others. Both
 * ways of filling go through ApplyValue, which switches change tracking off meanwhile.
 */
#include "ui/options/opt_page.h"

#include "res/resource_ids.h"
#include "settings/settings.h"
#include "ui/dlg_item.h"

#include <QAbstractSlider>

namespace {

// Controls whose notifications may change a page: every id a template gives them.
constexpr UINT kFirstControl = 1000;
constexpr UINT kLastControl = 32767;

} // namespace

COptPage::COptPage(UINT templateId) : CPropPageExt(templateId)
{
    for (const int code : { int(BN_CLICKED), int(CBN_SELCHANGE), int(EN_CHANGE) })
        m_commands.OnControlRange(code, kFirstControl, kLastControl, [this](UINT id) { OnControlChanged(id); });
    // Registered after the range, so that it wins for its button.
    m_commands.OnCommand(IDC_OPT_RESET, [this]() { OnReset(); });
}

void COptPage::AddBinding(UINT id, int kind, const QString& section, const QString& key, const CSettingValue& defaultValue)
{
    m_bindings.append({ id, 0, 0, kind, section, key, defaultValue });
}

void COptPage::AddRadioGroup(UINT firstId, UINT lastId, int base, const QString& section, const QString& key,
                             const CSettingValue& defaultValue)
{
    m_bindings.append({ firstId, lastId, base, BIND_RADIO, section, key, defaultValue });
}

bool COptPage::IsBound(UINT id) const
{
    for (const COptBinding& binding : m_bindings) {
        if (binding.Covers(id))
            return true;
    }
    return false;
}

void COptPage::InitControls() { }

void COptPage::OnValueApplied(QWidget*, const CSettingValue&) { }

bool COptPage::AcceptValue(QWidget*, const CSettingValue&)
{
    return true;
}

bool COptPage::CanReset(QWidget*, const CSettingValue&)
{
    return true;
}

bool COptPage::OnInitDialog()
{
    // List items and ranges have to exist before values arrive: a value looked up in an empty
    // combo box selects nothing.
    InitControls();
    CPropPageExt::OnInitDialog();
    // Switched on last, so that notifications raised while the page is set up do not mark it
    // modified.
    m_trackingChanges = true;
    return true;
}

bool COptPage::DoDataExchange(bool saveAndValidate)
{
    CSettings* settings = GetSettings();
    for (const COptBinding& binding : m_bindings) {
        if (!saveAndValidate) {
            ApplyValue(binding, settings->Get(binding.section, binding.key, binding.defaultValue));
            continue;
        }
        QWidget* control = GetDlgItem(binding.controlId);
        if (!control)
            continue;
        const CSettingValue value = binding.Store(*this, control);
        // A refused value is skipped and its key keeps what it had; the other bindings are still
        // saved.
        if (AcceptValue(control, value))
            settings->Set(binding.section, binding.key, value);
    }
    return true;
}

void COptPage::ApplyValue(const COptBinding& binding, const CSettingValue& value)
{
    // The earlier state is restored instead of plain true, so a filling before OnInitDialog is
    // done leaves tracking off. OnValueApplied runs inside the same span.
    const bool tracking = m_trackingChanges;
    m_trackingChanges = false;
    if (QWidget* control = GetDlgItem(binding.controlId)) {
        binding.Load(*this, control, value);
        OnValueApplied(control, value);
    }
    m_trackingChanges = tracking;
}

void COptPage::OnControlChanged(UINT id)
{
    if (m_trackingChanges && IsBound(id))
        SetModified();
}

void COptPage::OnScroll(QAbstractSlider* slider)
{
    if (IsBound(GetDlgCtrlID(slider)))
        SetModified();
}

// Changes the controls only; the settings follow with the next saving exchange. ApplyValue
// silences the notifications, so the page is marked modified here, and only if some control was
// reset.
void COptPage::OnReset()
{
    bool reset = false;
    for (const COptBinding& binding : m_bindings) {
        QWidget* control = GetDlgItem(binding.controlId);
        if (control && CanReset(control, binding.defaultValue)) {
            ApplyValue(binding, binding.defaultValue);
            reset = true;
        }
    }
    if (reset)
        SetModified();
}
