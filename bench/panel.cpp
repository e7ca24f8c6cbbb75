// What a user of one panel feels: from a Right (or Left) key on the control bar to the new
// frame painted in the video window, beside the same step asked of the engine alone; and
// what one 50 ms position update costs the user-interface thread when nothing moved.

#include "bench/bench_clips.h"
#include "bench/bench_support.h"
#include "bench/video_window_wait.h"
#include "panel/player_bar.h"
#include "panel/player_panel.h"
#include "panel/player_view.h"
#include "platform/media/media_runtime.h"
#include "platform/video/video_window.h"
#include "tests/graph/test_media.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSteps = 40;
constexpr int kStartFrame = 100;
constexpr int kTicks = 2000;

// Milliseconds from each key press to the paint of its frame.
std::vector<double> KeyToPaintMs(CPlayerBar& bar, VideoWindow* window, Qt::Key key)
{
    std::vector<double> times;
    // Where the window system sends keys: the focus, a control of the bar.
    QWidget* target = QApplication::focusWidget();
    if (!target || !bar.isAncestorOf(target))
        return {};
    for (int i = 0; i < kSteps; ++i) {
        const std::uint64_t drawn = window->FramesDrawn();
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        if (!WaitForPaint(window, drawn, 2000))
            return {};
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

// The same steps asked of the engine directly, until the renderer has the frame.
std::vector<double> EngineStepMs(CVideoPlayer& engine, VideoWindow* window, int direction)
{
    std::vector<double> times;
    for (int i = 0; i < kSteps; ++i) {
        const std::uint64_t drawn = window->FramesDrawn();
        QElapsedTimer clock;
        clock.start();
        engine.StepFrame(direction, false);
        if (!WaitForPaint(window, drawn, 2000))
            return {};
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

double PositionTickUs(CPlayerView& view, int ticks)
{
    view.UpdatePosition();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < ticks; ++i)
        view.UpdatePosition();
    return clock.nsecsElapsed() / 1e3 / ticks;
}

// While the video plays every update moves the thumb and the display: one update per
// frame's worth of time, the cost of each.
double PlayingTickUs(CPlayerView& view)
{
    view.GetEngine().SeekTo(0, false);
    view.GetEngine().Run();
    std::vector<double> costs;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QElapsedTimer tick;
        tick.start();
        view.UpdatePosition();
        costs.push_back(tick.nsecsElapsed() / 1e3);
    }
    view.GetEngine().Pause();
    return Median(costs);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!InitializeBenchRuntime())
        return 1;
    const ClipRequest request = Silent1080pClip(250, 250);
    const QString clip = MakeBenchClip(request);
    if (clip.isEmpty())
        return 1;

    QWidget host;
    host.resize(1280, 800);
    auto* layout = new QVBoxLayout(&host);
    CPlayerView view;
    CPlayerBar bar;
    CreatePlayerPanel(view, bar, &host, 1, nullptr, nullptr);
    layout->addWidget(&view, 1);
    layout->addWidget(&bar);
    host.show();
    host.activateWindow();
    QApplication::setActiveWindow(&host);
    QCoreApplication::processEvents();

    if (!view.OpenFile(clip))
        return 1;
    VideoWindow* window = FindVideoWindow(*view.VideoArea());
    if (!window)
        return 1;
    CVideoPlayer& engine = view.GetEngine();
    const REFERENCE_TIME frameTime = engine.GetFrameTime();
    engine.SeekTo(kStartFrame * frameTime, false);
    QCoreApplication::processEvents();

    const double forward = Median(KeyToPaintMs(bar, window, Qt::Key_Right));
    const double back = Median(KeyToPaintMs(bar, window, Qt::Key_Left));
    const double engineForward = Median(EngineStepMs(engine, window, 1));
    const double engineBack = Median(EngineStepMs(engine, window, -1));
    const double tick = PositionTickUs(view, kTicks);
    const double playingTick = PlayingTickUs(view);

    std::printf("1080p H.264, key frame every %d frames, median of %d steps from frame %d:\n", request.keyInterval, kSteps, kStartFrame);
    std::printf("  Right key to paint  %7.2f ms   (engine step alone %7.2f ms)\n", forward, engineForward);
    std::printf("  Left key to paint   %7.2f ms   (engine step alone %7.2f ms)\n", back, engineBack);
    std::printf("  back/forward ratio  %7.1f\n", forward > 0 ? back / forward : -1.0);
    std::printf("position update with nothing changed: %.2f us (mean of %d)\n", tick, kTicks);
    std::printf("position update while playing:        %.2f us (median)\n", playingTick);
    std::printf("GOAL step-key-to-paint-ms %.2f <= 20 %s\n", forward, forward >= 0 && forward <= 20 ? "PASS" : "FAIL");
    std::printf("GOAL position-tick-us %.2f <= 200 %s\n", tick, tick <= 200 ? "PASS" : "FAIL");
    view.DestroyPanel();
    return 0;
}
