#include "ui/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>

namespace {

int g_splashDuration = 3000;
QPointer<QSplashScreen> g_splash;

QPixmap SplashPicture()
{
    QPixmap picture(480, 270);
    picture.fill(QColor(24, 40, 64));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QGuiApplication::applicationDisplayName());
    return picture;
}

} // namespace

void SetSplashDuration(int milliseconds)
{
    g_splashDuration = milliseconds;
}

void ShowSplash(QWidget* parent)
{
    if (g_splashDuration < 1 || g_splash)
        return;
    // QSplashScreen hides itself at the first mouse press.
    auto* splash = new QSplashScreen(SplashPicture(), Qt::WindowStaysOnTopHint);
    if (parent)
        splash->setParent(parent, splash->windowFlags());
    splash->setAttribute(Qt::WA_DeleteOnClose);
    g_splash = splash;
    splash->show();
    QTimer::singleShot(g_splashDuration, splash, &QWidget::close);
}
