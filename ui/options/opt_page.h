#pragma once
// An options page whose controls hold no values of their own: each is bound to a settings
// key, filled from the settings tree when the page opens and written back when the page is
// left or the sheet is confirmed. Reset puts the keys' defaults into the controls.

#include "ui/options/opt_binding.h"
#include "ui/prop_page_ext.h"

#include <QList>

class QAbstractSlider;

class COptPage : public CPropPageExt {
    Q_OBJECT

public:
    explicit COptPage(UINT templateId);

    // Subclasses bind their controls in their constructors.
    void AddBinding(UINT id, int kind, const QString& section, const QString& key, const CSettingValue& defaultValue);
    void AddRadioGroup(UINT firstId, UINT lastId, int base, const QString& section, const QString& key,
                       const CSettingValue& defaultValue);
    // True for a bound control, or a radio button of a bound group.
    bool IsBound(UINT id) const;

protected:
    // Runs first when the page is made, before its controls are filled.
    virtual void InitControls();
    // After `value` was put into `control`.
    virtual void OnValueApplied(QWidget* control, const CSettingValue& value);
    // False keeps `value` of `control` from being stored.
    virtual bool AcceptValue(QWidget* control, const CSettingValue& value);
    // False keeps Reset away from `control`.
    virtual bool CanReset(QWidget* control, const CSettingValue& defaultValue);

    bool OnInitDialog() override;
    // Filling reads every key from the settings tree; saving writes every control back and
    // never fails.
    bool DoDataExchange(bool saveAndValidate) override;
    void OnScroll(QAbstractSlider* slider) override;

private:
    // Puts `value` into the binding's control; the change it notifies is the program's.
    void ApplyValue(const COptBinding& binding, const CSettingValue& value);
    void OnControlChanged(UINT id);
    void OnReset();

    QList<COptBinding> m_bindings;
    // False until the first filling, and while a value is put into a control.
    bool m_trackingChanges = false;
};
