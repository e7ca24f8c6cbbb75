/*
 * Keeps the texts in a list and copies them to the widgets' own tooltips only while active, so
 * Activate can restore them. Entries of destroyed widgets stay, with a null pointer, until the
 * next DelTool sweeps them out.
 */
#include "ui/tooltip_ctrl.h"

#include <algorithm>

void CToolTipCtrl::AddTool(QWidget* control, const QString& text)
{
    if (!control)
        return;
    // Removing the earlier entry first keeps one per control, so GetText cannot return an outdated
    // text.
    DelTool(control);
    m_tools.push_back({ control, text });
    control->setToolTip(m_active ? text : QString());
}

void CToolTipCtrl::DelTool(QWidget* control)
{
    const auto gone = std::remove_if(m_tools.begin(), m_tools.end(), [control](const CTool& tool) {
        return !tool.control || tool.control == control;
    });
    m_tools.erase(gone, m_tools.end());
    if (control)
        control->setToolTip(QString());
}

void CToolTipCtrl::ReplaceTool(QWidget* old, QWidget* control)
{
    // Copied first, since DelTool erases the entry.
    const QString text = GetText(old);
    DelTool(old);
    if (!text.isEmpty())
        AddTool(control, text);
}

void CToolTipCtrl::Activate(bool active)
{
    m_active = active;
    for (const CTool& tool : m_tools) {
        if (tool.control)
            tool.control->setToolTip(active ? tool.text : QString());
    }
}

QString CToolTipCtrl::GetText(const QWidget* control) const
{
    for (const CTool& tool : m_tools) {
        if (tool.control == control)
            return tool.text;
    }
    return {};
}

QString TooltipText(const QString& resourceString)
{
    const qsizetype lineFeed = resourceString.indexOf(u'\n');
    // For "Open\nOpen a file" the index is 4, so mid(5) gives "Open a file".
    return lineFeed < 0 ? resourceString : resourceString.mid(lineFeed + 1);
}
