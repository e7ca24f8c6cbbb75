/*
 * Places a window's controls according to how far its client area has grown or shrunk from an
 * initial size. Items are added first, and the first Resize captures their design rectangles.
 * Every placement is computed from these rectangles and not from the current geometry, so rounding
 * does not add up over many resizes.
 */
#include "ui/control_layout.h"

#include "ui/dlg_item.h"

#include <QWidget>

namespace {

// Products in double, truncated toward zero.
int Scaled(float factor, int growth)
{
    // Half of a growth of 5 gives 2, and half of -5 gives -2.
    return int(double(factor) * double(growth));
}

} // namespace

void CControlLayout::SetInitialSize(int cx, int cy)
{
    m_initialWidth = cx;
    m_initialHeight = cy;
}

void CControlLayout::Add(UINT id, const CHorzFactors& horz, const CVertFactors& vert)
{
    // Items belong here before the first Resize, which captures all the design rectangles at once.
    auto item = std::make_unique<CLayoutItem>();
    item->id = id;
    item->horz = horz.Clone();
    item->vert = vert.Clone();
    m_items.push_back(std::move(item));
}

CLayoutItem* CControlLayout::Find(UINT id)
{
    for (const std::unique_ptr<CLayoutItem>& item : m_items) {
        if (item->id == id)
            return item.get();
    }
    return nullptr;
}

bool CControlLayout::ShowItem(UINT id, bool show)
{
    QWidget* control = Find(id) ? GetDlgItem(m_parent, id) : nullptr;
    if (!control)
        return false;
    control->setVisible(show);
    return true;
}

void CControlLayout::CaptureItems()
{
    for (const std::unique_ptr<CLayoutItem>& item : m_items) {
        const QWidget* control = GetDlgItem(m_parent, item->id);
        if (!control)
            continue;
        const QRect rect = control->geometry();
        item->left = rect.left();
        item->top = rect.top();
        // Right and bottom lie one past the last pixel: left 10 and width 50 give 60, where
        // QRect::right() would say 59.
        item->right = rect.left() + rect.width();
        item->bottom = rect.top() + rect.height();
        item->horz->Init(m_parent, m_initialWidth);
        item->vert->Init(m_parent, m_initialHeight);
    }
    m_captured = true;
}

void CControlLayout::Resize(int cx, int cy)
{
    if (m_items.empty())
        return;
    // The first resize after the items were added captures them as designed.
    if (!m_captured)
        CaptureItems();
    const int dx = cx - m_initialWidth;
    const int dy = cy - m_initialHeight;
    for (const std::unique_ptr<CLayoutItem>& item : m_items) {
        QWidget* control = GetDlgItem(m_parent, item->id);
        if (!control)
            continue;
        const int left = Scaled(item->horz->Lead(), dx) + item->left;
        const int top = Scaled(item->vert->Lead(), dy) + item->top;
        // The moved right edge minus the new left. With factors 0.5 and 1, edges 10 and 60 and dx
        // 20, left becomes 20 and width 20 + 60 - 20 = 60.
        const int width = Scaled(item->horz->Trail(), dx) + item->right - left;
        const int height = Scaled(item->vert->Trail(), dy) + item->bottom - top;
        control->setGeometry(left, top, width, height);
    }
}
