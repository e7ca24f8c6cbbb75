/*
 * Does the work that extended dialogs hand over: it looks controls up by id in the dialog and
 * gives them tooltips, icons or the focus. Initialize needs the controls to exist already, since a
 * missing one is passed over silently.
 */
#include "ui/dialog_services.h"

#include "res/icons.h"
#include "res/strings.h"
#include "settings/setting_keys.h"
#include "ui/dlg_item.h"

#include <QAbstractButton>
#include <QIcon>

void CDialogServices::Initialize(bool attachLayout, const std::function<void()>& addTooltips, const std::function<void()>& setupLayout)
{
    const bool tooltips = SettingKeys::Tooltips.Get().AsBool();
    m_toolTip.Activate(tooltips);
    if (tooltips)
        addTooltips();
    if (attachLayout) {
        // Attached first, so that setupLayout finds the hook ready for its items.
        m_resizeHook.Attach(m_dialog, 0, 0);
        setupLayout();
    }
}

void CDialogServices::AddTooltip(UINT id, UINT stringId)
{
    QWidget* control = GetDlgItem(m_dialog, id);
    if (!control)
        return;
    if (stringId == 0) {
        m_toolTip.DelTool(control);
        return;
    }
    const QString text = LoadString(stringId);
    // An empty string leaves an earlier tooltip in place; removal takes a string id of 0.
    if (!text.isEmpty())
        m_toolTip.AddTool(control, TooltipText(text));
}

void CDialogServices::SetButtonIcon(UINT id, UINT iconId)
{
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(m_dialog, id));
    const QPixmap image = LoadIconPixmap(iconId);
    if (!button || image.isNull())
        return;
    // An icon button shows no text; the text stays its accessible name.
    if (!button->text().isEmpty())
        button->setAccessibleName(button->text());
    // Cleared after the accessible name was taken from it; a second call finds no text and keeps
    // that name.
    button->setText(QString());
    button->setIcon(QIcon(image));
    button->setIconSize(QSize(16, 16));
}

void CDialogServices::FocusControl(UINT id)
{
    if (QWidget* control = GetDlgItem(m_dialog, id))
        control->setFocus(Qt::TabFocusReason);
}
