/*
 * Carries a setting's value into a control and reads it back, in the way the binding's kind asks
 * for. Load and Store mirror each other: outside the edit case, a control that is not of the class
 * its kind needs is left alone by Load and yields defaultValue in Store. A radio group is
 * collected anew from the page's template on each call, so a button's place in the template
 * decides the value it stands for.
 */
#include "ui/options/opt_binding.h"

#include "res/dialog_template.h"
#include "ui/dialog.h"
#include "ui/dlg_item.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QList>
#include <QRadioButton>

#include <algorithm>

namespace {

// The radio buttons of the group that starts at `firstId`: the controls from it up to the
// next one that starts a group, as far as they are radio buttons.
QList<QAbstractButton*> RadioGroup(const CDialog& page, UINT firstId)
{
    QList<QAbstractButton*> buttons;
    const CDialogTemplate* dialogTemplate = page.GetTemplate();
    if (!dialogTemplate)
        return buttons;
    const std::span<const CControlTemplate> controls = dialogTemplate->controls;
    const auto first = std::find_if(controls.begin(), controls.end(), [firstId](const CControlTemplate& control) {
        return control.id == firstId;
    });
    for (auto it = first; it != controls.end(); ++it) {
        // The first control may carry CS_GROUP itself as the start of its group; without the
        // exception the list would come out empty.
        if (it != first && (it->style & CS_GROUP))
            break;
        if (auto* radio = qobject_cast<QRadioButton*>(page.GetDlgItem(it->id)))
            buttons.append(radio);
    }
    return buttons;
}

} // namespace

bool COptBinding::Covers(UINT id) const
{
    // With controlId 1010 and lastId 1012 the ids 1010 to 1012 match; with lastId 0 only 1010
    // does. A group's ids must therefore be consecutive.
    return id == controlId || (lastId != 0 && id > controlId && id <= lastId);
}

void COptBinding::Load(const CDialog& page, QWidget* control, const CSettingValue& value) const
{
    auto* combo = qobject_cast<QComboBox*>(control);
    switch (kind) {
    case BIND_EDIT:
        SetControlText(control, value.AsString());
        break;
    case BIND_COMBO_TEXT:
        // Whole texts, ignoring case, as a combo box finds an exact string.
        if (combo)
            combo->setCurrentIndex(combo->findText(value.AsString(), Qt::MatchFixedString));
        break;
    // A value that no item carries gives index -1, which leaves the combo box without a selection.
    case BIND_COMBO_DATA:
        if (combo)
            combo->setCurrentIndex(combo->findData(int(value.AsLong())));
        break;
    case BIND_CHECK:
        if (auto* box = qobject_cast<QAbstractButton*>(control))
            box->setChecked(value.AsBool());
        break;
    case BIND_RADIO: {
        const QList<QAbstractButton*> buttons = RadioGroup(page, controlId);
        // With base 1, a value of 3 gives index 2, the third button; Store adds the base again.
        const LONG index = value.AsLong() - base;
        for (qsizetype i = 0; i < buttons.size(); ++i)
            buttons[i]->setChecked(i == index);
        break;
    }
    case BIND_SLIDER:
        if (auto* slider = qobject_cast<QAbstractSlider*>(control))
            slider->setValue(int(value.AsLong()));
        break;
    }
}

CSettingValue COptBinding::Store(const CDialog& page, QWidget* control) const
{
    auto* combo = qobject_cast<QComboBox*>(control);
    switch (kind) {
    case BIND_EDIT:
        return GetControlText(control);
    case BIND_COMBO_TEXT:
        return combo ? CSettingValue(combo->currentText()) : defaultValue;
    case BIND_COMBO_DATA:
        // Without a selection the data would read as 0 and pass for a real choice, hence the test
        // of the index.
        return combo && combo->currentIndex() >= 0 ? CSettingValue(LONG(combo->currentData().toInt())) : defaultValue;
    case BIND_CHECK:
        if (auto* box = qobject_cast<QAbstractButton*>(control))
            return box->isChecked();
        return defaultValue;
    case BIND_RADIO: {
        const QList<QAbstractButton*> buttons = RadioGroup(page, controlId);
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked())
                return LONG(base + i);
        }
        return defaultValue;
    }
    case BIND_SLIDER:
        if (auto* slider = qobject_cast<QAbstractSlider*>(control))
            return LONG(slider->value());
        return defaultValue;
    }
    return defaultValue;
}
