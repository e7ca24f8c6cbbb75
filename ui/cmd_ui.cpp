/*
 * Carries one update request to a command target and applies the handler's answers to a Qt action
 * or widget. DoUpdate sends this object through the target's OnCmdMsg, and the update handler
 * calls Enable, SetCheck or SetText back on it. The flag m_enableChanged tells DoUpdate whether
 * the handler has decided on availability.
 */
#include "ui/cmd_ui.h"

#include "ui/cmd_target.h"
#include "ui/dlg_item.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QWidget>

namespace {

// A disabled control cannot keep the keyboard focus: it passes to the next control.
void MoveFocusAway(QWidget* control)
{
    if (!control->hasFocus())
        return;
    // The focus chain is a ring, so the walk ends on coming back to the control; without a
    // candidate the focus stays.
    for (QWidget* next = control->nextInFocusChain(); next && next != control; next = next->nextInFocusChain()) {
        if (next->window() == control->window() && next->isEnabled() && next->isVisible()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

CCmdUI::CCmdUI(UINT id, QWidget* control) : m_id(id), m_control(control) { }

CCmdUI::CCmdUI(UINT id, QAction* action) : m_id(id), m_action(action) { }

void CCmdUI::Enable(bool on)
{
    // Recorded even when the state is already right, because DoUpdate asks whether the handler
    // decided, not whether anything changed.
    m_enableChanged = true;
    if (m_action) {
        m_action->setEnabled(on);
    } else if (m_control && m_control->isEnabled() != on) {
        // Before disabling: a disabled widget loses the focus, and MoveFocusAway would then find
        // nothing to move.
        if (!on)
            MoveFocusAway(m_control);
        m_control->setEnabled(on);
    }
}

void CCmdUI::SetCheck(int check)
{
    if (m_action) {
        m_action->setCheckable(true);
        m_action->setChecked(check != 0);
        return;
    }
    auto* button = qobject_cast<QAbstractButton*>(m_control.data());
    if (!button || !button->isCheckable())
        return;
    if (auto* box = qobject_cast<QCheckBox*>(button); box && box->isTristate())
        box->setCheckState(check == 2 ? Qt::PartiallyChecked : check == 1 ? Qt::Checked : Qt::Unchecked);
    else
        button->setChecked(check == 1);
}

void CCmdUI::SetText(const QString& text)
{
    if (m_action)
        m_action->setText(text);
    else if (m_control && GetControlText(m_control) != text)
        SetControlText(m_control, text);
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler)
{
    m_enableChanged = false;
    const bool handled = target->OnCmdMsg(m_id, CN_UPDATE_COMMAND_UI, this);
    // A command nobody executes must not look available.
    if (disableIfNoHandler && !m_enableChanged)
        Enable(target->OnCmdMsg(m_id, CN_COMMAND, nullptr, true));
    return handled;
}
