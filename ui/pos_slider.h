#pragma once
// A horizontal slider for a position. A left press on the channel away from the thumb can
// jump the thumb under the cursor and drag it from there; a selection range shows as a
// band on the channel with marks below its ends; Tracking tells when a drag holds the
// mouse. Every move by the user ends in actionTriggered, and a slot queued on it reads
// the new position.

#include <QSlider>

class QStyleOptionSlider;

class CPosSlider : public QSlider {
    Q_OBJECT

public:
    explicit CPosSlider(QWidget* parent = nullptr);
    ~CPosSlider() override;

    // Off: a press on the channel steps by pages, as sliders do.
    void SetJumpToClick(bool on);
    bool GetJumpToClick() const { return m_jumpToClick; }

    // Values of the slider's range; -1, -1 is none.
    void SetSelection(int start, int end);
    void ClearSelection() { SetSelection(-1, -1); }
    bool HasSelection() const { return m_selectionStart >= 0 && m_selectionEnd >= m_selectionStart; }
    int SelectionStart() const { return m_selectionStart; }
    int SelectionEnd() const { return m_selectionEnd; }

    // Fixes the thumb's extent across the channel; it is about half as wide. 0 leaves the
    // thumb to the style.
    void SetThumbLength(int px);
    int GetThumbLength() const { return m_thumbLength; }

signals:
    // True once a mouse press holds the slider (dragging the thumb or repeating page
    // steps); false when that ends: the button is released, or the slider is hidden or
    // disabled meanwhile.
    void Tracking(bool started);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect ThumbRect() const;
    // False when `point` is on the thumb or off the channel.
    bool JumpTo(QPoint point);
    // The middle of the thumb placed at `value`.
    int ValueX(const QStyleOptionSlider& option, int value) const;
    void PaintSelection(QPainter& painter, const QStyleOptionSlider& option) const;
    void EndTracking();

    bool m_jumpToClick = false;
    int m_selectionStart = -1;
    int m_selectionEnd = -1;
    int m_thumbLength = 0;
    bool m_tracking = false;
    // The press jumped, and no action has reported the new position yet.
    bool m_unreportedJump = false;
};
