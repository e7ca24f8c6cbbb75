#pragma once
// The origin mark of a pan gesture: a small round window centred under the pointer while
// the mouse and the keyboard are captured. Every 10 ms the pointer's distance from the mark
// becomes a step of a position that the derived class keeps, through its hooks; any click,
// a key or the loss of the capture ends the gesture, and the window deletes itself.
// User-interface thread only.

#include "platform/types.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CPanWnd : public QWidget {
    Q_OBJECT

public:
    ~CPanWnd() override;

    // Starts the gesture on `target`, in whose coordinates the pointer is measured: shows
    // the mark unless `visible` is false, captures the input and starts the timer. False,
    // and nothing started, without a target or when the target allows no axis.
    bool Create(QWidget* target, bool visible);
    // Lets the capture, the timer and the cursor go and hides the mark; the object deletes
    // itself once control is back in the event loop. Later calls do nothing.
    void DestroyWindow();

protected:
    CPanWnd();

    // The axes the target moves along.
    virtual void CanPan(bool* horizontal, bool* vertical) = 0;
    virtual void GetPanPos(int* x, int* y) = 0;
    virtual void GetPanRange(int* minX, int* minY, int* maxX, int* maxY) = 0;
    // Turns the pointer's distance beyond the dead zone into a step; unchanged by default.
    virtual void ScaleDistance(int* distance);
    // Applies a signed step to one coordinate; adds it by default.
    virtual void AdjustPos(int* position, int delta);
    // The position has changed; the new one lies in the range.
    virtual void PanTo(int newX, int oldX, int newY, int oldY) = 0;
    // Called once when the gesture ends; destroys the window by default.
    virtual void EndPan();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Direction { Right, Left, Up, Down };

    void OnTimer();
    bool Step(Direction direction, int distance);
    // Where the mark's top left corner is when centred under the pointer, in target
    // coordinates.
    QPoint MarkCornerAtPointer() const;
    bool IsCaptureLost() const;
    void SetPanCursor(UINT id);
    void End();
    void ReleaseInput();

    QPointer<QWidget> m_target;
    QPoint m_origin;
    QPixmap m_image;
    int m_imageOffset = 0;
    UINT m_neutralCursor = 0;
    QTimer m_timer;
    bool m_vertical = false;
    bool m_horizontal = false;
    bool m_moved = false;

    bool m_capturing = false;
    bool m_ended = false;
    bool m_destroyed = false;
    UINT m_cursor = 0; // the override cursor this window has set; 0 when none
};
