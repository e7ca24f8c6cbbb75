#pragma once
// The share of a window's growth that each edge of a control follows: 0 keeps the edge
// where it was designed, 1 moves it by the whole growth. (0, 0) pins a control to the
// left or top, (1, 1) moves it with the right or bottom edge, (0, 1) stretches it.

#include <memory>

class QWidget;

class CHorzFactors {
public:
    CHorzFactors(float left, float right) : m_left(left), m_right(right) { }
    virtual ~CHorzFactors() = default;

    virtual std::unique_ptr<CHorzFactors> Clone() const { return std::make_unique<CHorzFactors>(*this); }
    // Called when the layout captures its controls; `initialExtent` is the parent's width.
    virtual void Init(QWidget* parent, int initialExtent) { (void)parent, (void)initialExtent; }

    float Lead() const { return m_left; }
    float Trail() const { return m_right; }

private:
    float m_left;
    float m_right;
};

class CVertFactors {
public:
    CVertFactors(float top, float bottom) : m_top(top), m_bottom(bottom) { }
    virtual ~CVertFactors() = default;

    virtual std::unique_ptr<CVertFactors> Clone() const { return std::make_unique<CVertFactors>(*this); }
    // Called when the layout captures its controls; `initialExtent` is the parent's height.
    virtual void Init(QWidget* parent, int initialExtent) { (void)parent, (void)initialExtent; }

    float Lead() const { return m_top; }
    float Trail() const { return m_bottom; }

private:
    float m_top;
    float m_bottom;
};
