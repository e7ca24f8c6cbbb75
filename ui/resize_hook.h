#pragma once
// Makes a window's controls follow its size: an event filter on the window resizes its
// layout whenever the window's client size changes. The window cannot be made smaller
// than its minimum size (by default the size it had when the hook was attached).

#include "platform/types.h"
#include "ui/control_layout.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

class CResizeHook : public QObject {
    Q_OBJECT

public:
    CResizeHook() = default;
    ~CResizeHook() override;

    // Starts serving `window`: nothing when this hook serves a window already or the
    // window is hooked by another hook. A minimum of 0 by 0 makes the current size the
    // minimum.
    void Attach(QWidget* window, int minWidth, int minHeight);
    // Stops serving the window and forgets the layout; also happens when the window goes.
    void Detach();

    // Adds control `id` of the window with its edge factors; ignored for a missing control
    // or before Attach.
    void AddControl(UINT id, float left, float right, float top, float bottom);
    // Shows or hides a control of the layout; nothing for ids the layout lacks.
    void ShowControl(UINT id, bool show);

    bool IsAttached() const { return m_window != nullptr; }
    QWidget* Window() const { return m_window; }
    CControlLayout* Layout() const { return m_layout.get(); }
    QSize MinimumSize() const { return QSize(m_minWidth, m_minHeight); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnResized(QSize clientSize);

    QPointer<QWidget> m_window;
    std::unique_ptr<CControlLayout> m_layout;
    int m_minWidth = 0;
    int m_minHeight = 0;
    bool m_wasMaximized = false;
};
