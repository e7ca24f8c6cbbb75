#include "panel/shuttle/pan_wnd.h"

#include "res/cursors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kCellSize = 32;
constexpr int kMargin = 1;
constexpr int kMarkSize = kCellSize + 2 * kMargin;
constexpr int kDeadZone = 10;
constexpr int kTickMs = 10;

bool IsPanButton(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

} // namespace

// A tool tip window: no frame, never activated, above the other windows.
CPanWnd::CPanWnd() :
    QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
    m_image(LoadBitmapResource(IDB_PAN_MARK))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &CPanWnd::OnTimer);
    // The application losing the input ends the gesture as losing the capture does.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            End();
    });
}

CPanWnd::~CPanWnd()
{
    ReleaseInput();
}

bool CPanWnd::Create(QWidget* target, bool visible)
{
    if (!target || m_capturing || m_destroyed)
        return false;
    m_target = target;
    CanPan(&m_horizontal, &m_vertical);
    if (!m_horizontal && !m_vertical)
        return false;

    m_moved = false;
    setMask(QRegion(QRect(kMargin, kMargin, kMarkSize - kMargin, kMarkSize - kMargin), QRegion::Ellipse));
    m_origin = MarkCornerAtPointer();
    setGeometry(QRect(target->mapToGlobal(m_origin), QSize(kMarkSize, kMarkSize)));
    if (visible)
        show();

    // A hidden window captures as well: the full-screen video under the pointer hands its
    // input on.
    grabMouse();
    grabKeyboard();
    qApp->installEventFilter(this);
    m_capturing = true;
    m_timer.start();

    if (!m_vertical) {
        m_imageOffset = 0;
        m_neutralCursor = IDC_PAN_NEUTRAL_HORZ;
    } else if (!m_horizontal) {
        m_imageOffset = kCellSize;
        m_neutralCursor = IDC_PAN_NEUTRAL_VERT;
    } else {
        m_imageOffset = 2 * kCellSize;
        m_neutralCursor = IDC_PAN_NEUTRAL_BOTH;
    }
    SetPanCursor(m_neutralCursor);
    return true;
}

void CPanWnd::DestroyWindow()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    ReleaseInput();
    hide();
    deleteLater();
}

void CPanWnd::ScaleDistance(int* /*distance*/) {}

void CPanWnd::AdjustPos(int* position, int delta)
{
    *position += delta;
}

void CPanWnd::EndPan()
{
    DestroyWindow();
}

void CPanWnd::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const qreal ratio = m_image.devicePixelRatio();
    painter.drawPixmap(QRectF(kMargin, kMargin, kCellSize, kCellSize), m_image,
                       QRectF(m_imageOffset * ratio, 0, kCellSize * ratio, kCellSize * ratio));
}

void CPanWnd::mousePressEvent(QMouseEvent* event)
{
    if (!IsPanButton(event->button())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    End();
}

// The release of the click that started the gesture arrives here too; only after a
// movement does a release end it.
void CPanWnd::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (IsPanButton(event->button()) && m_moved)
        End();
}

// The key belongs to the gesture: it ends it and does nothing else.
void CPanWnd::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    End();
}

// While the keyboard is captured no shortcut of another window takes a key away: it
// arrives here as a key press.
bool CPanWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (m_capturing && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CPanWnd::OnTimer()
{
    if (!m_capturing || m_ended)
        return;
    // Without its target the gesture has nobody left to tell.
    if (!m_target) {
        DestroyWindow();
        return;
    }
    if (IsCaptureLost()) {
        End();
        return;
    }

    const QPoint movement = MarkCornerAtPointer() - m_origin;
    int dx = movement.x();
    int dy = movement.y();
    if (!m_vertical)
        dy = 0;
    else if (!m_horizontal)
        dx = 0;

    Direction direction;
    int distance;
    if (std::abs(dx) >= std::abs(dy)) {
        direction = dx > 0 ? Direction::Right : Direction::Left;
        distance = std::abs(dx) - kDeadZone;
    } else {
        direction = dy > 0 ? Direction::Down : Direction::Up;
        distance = std::abs(dy) - kDeadZone;
    }
    distance = std::max(distance, 0);
    ScaleDistance(&distance);
    Step(direction, distance);

    if (distance == 0) {
        SetPanCursor(m_neutralCursor);
        return;
    }
    switch (direction) {
    case Direction::Right: SetPanCursor(IDC_PAN_RIGHT); break;
    case Direction::Left: SetPanCursor(IDC_PAN_LEFT); break;
    case Direction::Up: SetPanCursor(IDC_PAN_UP); break;
    case Direction::Down: SetPanCursor(IDC_PAN_DOWN); break;
    }
}

bool CPanWnd::Step(Direction direction, int distance)
{
    const bool alongX = direction == Direction::Right || direction == Direction::Left;
    int amount = (alongX ? m_horizontal : m_vertical) ? distance : 0;
    int x = 0;
    int y = 0;
    GetPanPos(&x, &y);
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    GetPanRange(&minX, &minY, &maxX, &maxY);
    if (direction == Direction::Left || direction == Direction::Up)
        amount = -amount;

    const int oldX = x;
    const int oldY = y;
    if (alongX) {
        AdjustPos(&x, amount);
        x = std::min(std::max(x, minX), maxX);
    } else {
        AdjustPos(&y, amount);
        y = std::min(std::max(y, minY), maxY);
    }
    if (x == oldX && y == oldY)
        return false;
    PanTo(x, oldX, y, oldY);
    m_moved = true;
    return true;
}

QPoint CPanWnd::MarkCornerAtPointer() const
{
    return m_target->mapFromGlobal(QCursor::pos() - QPoint(kMarkSize / 2, kMarkSize / 2));
}

// Another widget has taken the mouse or the keyboard, or a popup has taken the input over.
bool CPanWnd::IsCaptureLost() const
{
    return QWidget::mouseGrabber() != this || QWidget::keyboardGrabber() != this
        || QApplication::activePopupWidget() != nullptr;
}

// The application's override cursor shows over all of its windows, and over the whole
// screen while the mark holds the pointer grab; one entry of it is this window's.
void CPanWnd::SetPanCursor(UINT id)
{
    if (!m_capturing || id == m_cursor)
        return;
    if (m_cursor == 0)
        QGuiApplication::setOverrideCursor(LoadCursorResource(id));
    else
        QGuiApplication::changeOverrideCursor(LoadCursorResource(id));
    m_cursor = id;
}

void CPanWnd::End()
{
    if (!m_capturing || m_ended)
        return;
    m_ended = true;
    EndPan();
}

void CPanWnd::ReleaseInput()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_timer.stop();
    qApp->removeEventFilter(this);
    // Releasing a grab that another widget holds would take it from that widget.
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
    if (m_cursor != 0) {
        QGuiApplication::restoreOverrideCursor();
        m_cursor = 0;
    }
}
