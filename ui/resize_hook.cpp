#include "ui/resize_hook.h"

#include "ui/dlg_item.h"

#include <QEvent>
#include <QHash>
#include <QResizeEvent>
#include <QWidget>

namespace {

// A window is hooked once.
QHash<const QWidget*, CResizeHook*>& HookedWindows()
{
    static QHash<const QWidget*, CResizeHook*> windows;
    return windows;
}

} // namespace

CResizeHook::~CResizeHook()
{
    Detach();
}

void CResizeHook::Attach(QWidget* window, int minWidth, int minHeight)
{
    if (m_window || !window || HookedWindows().contains(window))
        return;
    m_window = window;
    HookedWindows().insert(window, this);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, &CResizeHook::Detach);

    if (m_minWidth == 0 && m_minHeight == 0) {
        m_minWidth = minWidth;
        m_minHeight = minHeight;
    }
    const QSize initial = window->size();
    if (m_minWidth == 0 && m_minHeight == 0) {
        m_minWidth = initial.width();
        m_minHeight = initial.height();
    }
    // Only a window has a frame the user drags; a child is placed by its parent.
    if (window->isWindow())
        window->setMinimumSize(m_minWidth, m_minHeight);
    m_layout = std::make_unique<CControlLayout>(window);
    m_layout->SetInitialSize(initial.width(), initial.height());
}

void CResizeHook::Detach()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    // The window may be half destroyed already: find its entry by hook.
    for (auto it = HookedWindows().begin(); it != HookedWindows().end();) {
        if (it.value() == this)
            it = HookedWindows().erase(it);
        else
            ++it;
    }
    m_window = nullptr;
    m_layout.reset();
    m_minWidth = 0;
    m_minHeight = 0;
    m_wasMaximized = false;
}

void CResizeHook::AddControl(UINT id, float left, float right, float top, float bottom)
{
    if (!m_layout || !GetDlgItem(m_window, id))
        return;
    m_layout->Add(id, CHorzFactors(left, right), CVertFactors(top, bottom));
}

void CResizeHook::ShowControl(UINT id, bool show)
{
    if (m_layout)
        m_layout->ShowItem(id, show);
}

bool CResizeHook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        OnResized(static_cast<QResizeEvent*>(event)->size());
    return false;
}

void CResizeHook::OnResized(QSize clientSize)
{
    // A minimised window keeps its controls where they are.
    if (m_window->isMinimized()) {
        m_wasMaximized = false;
        return;
    }
    m_layout->Resize(clientSize.width(), clientSize.height());
    const bool maximized = m_window->isMaximized();
    // Going to and from maximised leaves stale pixels around the moved controls.
    if (maximized || m_wasMaximized)
        m_window->update();
    m_wasMaximized = maximized;
}
