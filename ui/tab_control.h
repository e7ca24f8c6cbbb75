#pragma once
// A tab control: a row of tabs over a framed display area. Its pages are not its children;
// the owner places them over the display area (property sheets, the about box).

#include <QWidget>

class QTabBar;

class CTabControl : public QWidget {
    Q_OBJECT

public:
    explicit CTabControl(QWidget* parent = nullptr);

    int InsertItem(int index, const QString& text);
    int GetItemCount() const;
    int GetCurSel() const;
    void SetCurSel(int index);
    // The tab's rectangle in this control's coordinates; empty for an unknown index.
    QRect GetItemRect(int index) const;
    // The framed area below the tabs, in this control's coordinates.
    QRect DisplayRect() const;

    QSize sizeHint() const override;

signals:
    // The user or the program selected another tab.
    void SelectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabBar* m_tabs;
};
