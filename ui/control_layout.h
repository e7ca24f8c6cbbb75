#pragma once
// The controls of one window with their edge factors: when the window's client area grows
// by (dx, dy) from its initial size, each edge moves by its factor times the growth.

#include "platform/types.h"
#include "ui/layout_factors.h"

#include <QRect>

#include <memory>
#include <vector>

class QWidget;

struct CLayoutItem {
    UINT id;
    // The design rectangle in the parent's client coordinates, captured at the first resize.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    std::unique_ptr<CHorzFactors> horz;
    std::unique_ptr<CVertFactors> vert;
};

class CControlLayout {
public:
    explicit CControlLayout(QWidget* parent) : m_parent(parent) { }
    virtual ~CControlLayout() = default;

    void SetInitialSize(int cx, int cy);
    // Keeps copies of the factor pairs.
    void Add(UINT id, const CHorzFactors& horz, const CVertFactors& vert);
    CLayoutItem* Find(UINT id);
    // False when there is no such item or control.
    bool ShowItem(UINT id, bool show);
    // Takes every control's current rectangle as its design rectangle.
    void CaptureItems();
    // Places the controls for a client size of cx by cy.
    void Resize(int cx, int cy);

    bool IsCaptured() const { return m_captured; }
    int ItemCount() const { return int(m_items.size()); }

private:
    QWidget* m_parent;
    int m_initialWidth = 0;
    int m_initialHeight = 0;
    std::vector<std::unique_ptr<CLayoutItem>> m_items;
    bool m_captured = false;
};
