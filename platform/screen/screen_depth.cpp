/*
 * Hands the screen's bits per pixel from thread to thread through one atomic integer, in which 0
 * means that nothing is published.
 */
#include "platform/screen/screen_depth.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>

namespace {

constexpr int kHeadlessBitsPerPixel = 32;

std::atomic<int> g_published { 0 };

} // namespace

int ScreenBitsPerPixel()
{
    const int published = g_published.load(std::memory_order_acquire);
    return published > 0 ? published : kHeadlessBitsPerPixel;
}

void PublishScreenBitsPerPixel(int bitsPerPixel)
{
    // Negative values become 0 too, so readers go back to 32.
    g_published.store(bitsPerPixel > 0 ? bitsPerPixel : 0, std::memory_order_release);
}

int BitsPerPixelOfScreenDepth(int depth)
{
    return depth == 24 ? 32 : depth;
}

bool PublishPrimaryScreenBitsPerPixel()
{
    // The cast gives null without an application object or with a non-GUI one.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    if (!screen)
        return false;
    PublishScreenBitsPerPixel(BitsPerPixelOfScreenDepth(screen->depth()));
    return true;
}
