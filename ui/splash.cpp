/*
 * Shows a picture centred on the screen until its time runs out or the user presses a key or mouse
 * button. ShowSplash creates the one window, which watches the application's events through a
 * filter and deletes itself on closing. g_splash is a guarded pointer, so it turns null by itself
 * after that.
 */
#include "ui/splash.h"

#include "res/pictures.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

int g_splashDuration = 3000;
QPointer<CSplashWnd> g_splash;

constexpr double kMetresPerInch = 0.0254;

// The picture's own size in inches, in pixels of `screen`.
QSize SizeOnScreen(const QImage& picture, const QScreen* screen)
{
    // A picture 600 pixels wide at 11811 dots per metre has about 300 dots per inch, so it is 2
    // inches wide and takes 192 pixels on a 96 dpi screen.
    const double dpi = screen->logicalDotsPerInch();
    return QSize(qRound(picture.width() / (picture.dotsPerMeterX() * kMetresPerInch) * dpi),
                 qRound(picture.height() / (picture.dotsPerMeterY() * kMetresPerInch) * dpi));
}

bool IsPress(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        return true;
    default:
        return false;
    }
}

} // namespace

CSplashWnd::CSplashWnd(const QImage& picture, const QRect& place, int milliseconds, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_picture(picture)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    setGeometry(place);
    qApp->installEventFilter(this);
    // With the window as context, the timer is dropped if a press closes the splash first.
    QTimer::singleShot(milliseconds, this, &CSplashWnd::Hide);
}

void CSplashWnd::Hide()
{
    qApp->removeEventFilter(this);
    close();
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_picture);
}

bool CSplashWnd::eventFilter(QObject*, QEvent* event)
{
    return PreTranslateSplash(event);
}

void SetSplashDuration(int milliseconds)
{
    g_splashDuration = milliseconds;
}

void ShowSplash(QWidget* parent)
{
    // A duration below 1 turns the splash off, and a second call while one exists does nothing.
    if (g_splashDuration < 1 || g_splash)
        return;
    const QImage picture = QImage::fromData(LoadJpegResource(IDR_SPLASH_PICTURE), "JPEG");
    if (picture.isNull())
        return;
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize size = SizeOnScreen(picture, screen);
    if (size.width() < 1 || size.height() < 1)
        return;
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen->availableGeometry());
    g_splash = new CSplashWnd(picture, centred, g_splashDuration, parent);
    g_splash->show();
    // Painted at once: the event loop may not run before the main window is made.
    g_splash->repaint();
}

bool PreTranslateSplash(QEvent* event)
{
    // Closing deletes the window only later, so a closed splash may still exist; the visibility
    // test covers that interval.
    if (!g_splash || !g_splash->isVisible())
        return false;
    // A key that would trigger a shortcut first asks whether the focus takes it: say yes,
    // so that the key press itself arrives here.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!IsPress(event))
        return false;
    // The press is used up by closing the splash and does not reach the window beneath.
    g_splash->Hide();
    return true;
}
