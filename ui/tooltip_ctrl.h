#pragma once
// The tooltips of one dialog: a text per control, shown by Qt's tooltips while the set is
// active; a deactivated set shows none but keeps its texts.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class CToolTipCtrl {
public:
    void AddTool(QWidget* control, const QString& text);
    void DelTool(QWidget* control);
    // `control` takes over the text of `old`.
    void ReplaceTool(QWidget* old, QWidget* control);
    void Activate(bool active);
    bool IsActive() const { return m_active; }
    // The text registered for `control`; empty when there is none.
    QString GetText(const QWidget* control) const;

private:
    struct CTool {
        QPointer<QWidget> control;
        QString text;
    };
    std::vector<CTool> m_tools;
    bool m_active = true;
};

// The tooltip part of a string resource: the text after its first line feed (status
// prompt, line feed, tooltip), or the whole string when it has none.
QString TooltipText(const QString& resourceString);
