// What a user of the whole application feels: the time from starting the player with a file
// on its command line to the first frame painted in its video window, beside
// gst-launch-1.0 prerolling the same file with playbin; and how far apart two synchronised
// panels drift while one Play runs the same 1080p clip for a minute at normal speed.
//
// The start-up is timed from outside, from the start of a fresh process to the moment it
// reports: this program runs itself again with --first-frame FILE, which goes through the
// player's own start-up (CPlayerApp, splash, main window) and prints a line as soon as the
// video window has painted its first frame; gst-launch-1.0 prints its line when the
// pipeline has prerolled in PAUSED. The splash does not hold the main window back, so the
// first frame is painted while it is still up.

#include "bench/bench_clips.h"
#include "bench/bench_support.h"
#include "bench/video_window_wait.h"
#include "app/command_line_text.h"
#include "app/main_dlg.h"
#include "app/player_app.h"
#include "panel/player_bar.h"
#include "panel/player_view.h"
#include "platform/media/media_runtime.h"
#include "platform/video/video_renderer.h"
#include "platform/video/video_window.h"
#include "platform/win32_dialogs.h"
#include "res/resource_ids.h"
#include "settings/setting_keys.h"
#include "tests/graph/test_media.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kStartRounds = 7;
constexpr int kStartTimeoutMs = 30000;
constexpr int kPlaySeconds = 60;
constexpr char kFirstFrameOption[] = "--first-frame";
constexpr char kFirstFrameLine[] = "FIRST-FRAME-PAINTED";
constexpr char kPrerolledLine[] = "Pipeline is PREROLLED";

double Lowest(const std::vector<double>& values)
{
    return values.empty() ? -1 : *std::min_element(values.begin(), values.end());
}

double Highest(const std::vector<double>& values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

CMainDlg* FindMainDlg()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<CMainDlg*>(widget))
            return main;
    }
    return nullptr;
}

// The player's start-up as its own main runs it, with `file` on the command line; prints
// the line the parent waits for once the first frame is painted, then closes the window.
int RunPlayerUntilFirstFrame(QApplication& application, const QString& file)
{
    CPlayerApp app(JoinCommandLine({ file }));
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    bool painted = false;
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        CMainDlg* main = FindMainDlg();
        CPlayerView* view = main ? main->GetView(0) : nullptr;
        VideoWindow* window = view && view->VideoArea() ? FindVideoWindow(*view->VideoArea()) : nullptr;
        if (painted || !window || window->FramesDrawn() == 0)
            return;
        painted = true;
        std::printf("%s\n", kFirstFrameLine);
        std::fflush(stdout);
        watch.stop();
        main->EndDialog(IDCANCEL);
    });
    watch.start(1);
    QTimer::singleShot(kStartTimeoutMs, &application, [&]() {
        if (CMainDlg* main = FindMainDlg())
            main->EndDialog(IDCANCEL);
    });
    app.InitInstance();
    app.ExitInstance();
    return painted ? 0 : 1;
}

// Milliseconds from starting `program` to the first line of its output that holds `marker`;
// -1 when it never comes. The process is ended after it.
double StartToLineMs(const QString& program, const QStringList& arguments, const char* marker)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray seen;
    double ms = -1;
    while (clock.elapsed() < kStartTimeoutMs) {
        if (!process.waitForReadyRead(50) && process.state() == QProcess::NotRunning)
            break;
        seen += process.readAllStandardOutput();
        if (seen.contains(marker)) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (process.state() != QProcess::NotRunning) {
        if (ms >= 0 && QString(marker) == QLatin1String(kFirstFrameLine)) {
            // The player closes its window itself and saves its settings on the way out.
            if (!process.waitForFinished(10000))
                process.kill();
        } else {
            process.kill();
        }
        process.waitForFinished(5000);
    }
    return ms;
}

struct StartFigures {
    std::vector<double> player;
    std::vector<double> gst;
    std::vector<double> ratio;
};

StartFigures MeasureStart(const QString& clip)
{
    const QString self = QCoreApplication::applicationFilePath();
    gchar* uri = gst_filename_to_uri(clip.toUtf8().constData(), nullptr);
    const QStringList gstArguments { QStringLiteral("playbin"), QStringLiteral("uri=%1").arg(QString::fromUtf8(uri)),
        QStringLiteral("video-sink=fakesink"), QStringLiteral("audio-sink=fakesink") };
    g_free(uri);
    StartFigures figures;
    // The first round fills the file cache and the plugin registry for both; not counted.
    for (int round = 0; round <= kStartRounds; ++round) {
        const double player = StartToLineMs(self, { QString::fromLatin1(kFirstFrameOption), clip }, kFirstFrameLine);
        const double gst = StartToLineMs(QStringLiteral("gst-launch-1.0"), gstArguments, kPrerolledLine);
        if (round == 0)
            continue;
        if (player < 0 || gst <= 0) {
            std::fprintf(stderr, "start round %d failed (player %.1f ms, gst-launch %.1f ms)\n", round, player, gst);
            continue;
        }
        figures.player.push_back(player);
        figures.gst.push_back(gst);
        figures.ratio.push_back(player / gst);
    }
    return figures;
}

int ShownFrameOf(GstSample* sample)
{
    return sample ? ReadFrameNumber(sample) : -1;
}

GstSample* ShownSample(CPlayerView* view)
{
    const GstPtr<GstElement> renderer = view->GetEngine().Graph().FindVideoRenderer();
    return renderer ? VideoRendererLastSample(renderer.Get()) : nullptr;
}

void Pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

template <typename Condition>
bool PumpUntil(Condition done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct DriftFigures {
    std::vector<int> drift;     // one per second
    std::vector<int> first;     // frame of the first panel at each sample
    int unreadable = 0;
    bool started = false;
};

// Both panels on `clip`, one Space on the first bar's Play, then every second the frames
// both show.
DriftFigures MeasureDrift(const QString& clip)
{
    DriftFigures figures;
    CPlayerApp::ApplyRegistryKey();
    SettingKeys::ShowAboutOnStart.Set(false);
    CMainDlg main;
    main.setWindowModality(Qt::ApplicationModal);
    main.Create();
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    Pump(200);

    CPlayerView* first = main.GetView(0);
    if (!first || !first->OpenFile(clip)) {
        std::fprintf(stderr, "the first panel cannot open the clip\n");
        return figures;
    }
    main.ToggleTwoWindows();
    CPlayerView* second = main.GetView(1);
    if (!second || (second->GetFileName() != clip && !second->OpenFile(clip))) {
        std::fprintf(stderr, "the second panel cannot open the clip\n");
        main.EndDialog(IDCANCEL);
        return figures;
    }
    Pump(300);

    // Space where the window system sends it: the focus, a control of the first bar.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !main.GetBar(0)->isAncestorOf(focus)) {
        main.GetBar(0)->FocusControl(IDC_PLAY);
        focus = QApplication::focusWidget();
    }
    if (!focus || !main.GetBar(0)->isAncestorOf(focus)) {
        std::fprintf(stderr, "no control of the first bar has the focus\n");
        main.EndDialog(IDCANCEL);
        return figures;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(focus, &release);
    figures.started = PumpUntil([&]() { return first->IsRunning() && second->IsRunning(); }, 3000);
    if (!figures.started) {
        std::fprintf(stderr, "Space did not start both panels (first %d, second %d)\n", first->IsRunning(), second->IsRunning());
        main.EndDialog(IDCANCEL);
        return figures;
    }

    QElapsedTimer clock;
    clock.start();
    for (int second_ = 1; second_ <= kPlaySeconds; ++second_) {
        while (clock.elapsed() < second_ * 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Both frames taken back to back, read afterwards.
        GstSample* a = ShownSample(first);
        GstSample* b = ShownSample(second);
        const int frameA = ShownFrameOf(a);
        const int frameB = ShownFrameOf(b);
        if (a)
            gst_sample_unref(a);
        if (b)
            gst_sample_unref(b);
        if (frameA < 0 || frameB < 0) {
            ++figures.unreadable;
            continue;
        }
        figures.drift.push_back(std::abs(frameA - frameB));
        figures.first.push_back(frameA);
    }
    first->GetEngine().Pause();
    second->GetEngine().Pause();
    main.EndDialog(IDCANCEL);
    Pump(100);
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const bool child = argc == 3 && std::strcmp(argv[1], kFirstFrameOption) == 0;
    // The players started here keep their settings in a folder of the run's own, never in
    // the user's; the started processes inherit it.
    QTemporaryDir configHome;
    if (!child)
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    QApplication application(argc, argv);
    if (child)
        return RunPlayerUntilFirstFrame(application, QString::fromLocal8Bit(argv[2]));

    if (!InitializeBenchRuntime())
        return 1;
    // A little more than the minute played, so that every sample falls inside the clip.
    const ClipRequest request = Silent1080pClip((kPlaySeconds + 2) * kClipFps, kClipFps);
    QElapsedTimer making;
    making.start();
    const QString clip = MakeBenchClip(request);
    if (clip.isEmpty())
        return 1;
    std::printf("1080p H.264 clip of %d frames at %d/s, key frame every %d, no audio (%.1f s to make or find)\n", request.frames,
        kClipFps, request.keyInterval, making.nsecsElapsed() / 1e9);
    std::fflush(stdout);

    const StartFigures start = MeasureStart(clip);
    std::printf("start to first frame, %zu rounds after one warm-up, median [lowest .. highest]:\n", start.ratio.size());
    std::printf("  player, process start to first painted frame  %8.1f ms  [%.1f .. %.1f]\n", Median(start.player), Lowest(start.player),
        Highest(start.player));
    std::printf("  gst-launch-1.0 playbin to PREROLLED           %8.1f ms  [%.1f .. %.1f]\n", Median(start.gst), Lowest(start.gst),
        Highest(start.gst));
    std::printf("  ratio of each round                           %8.2f     [%.2f .. %.2f]\n", Median(start.ratio), Lowest(start.ratio),
        Highest(start.ratio));
    std::fflush(stdout);

    QElapsedTimer playing;
    playing.start();
    const DriftFigures drift = MeasureDrift(clip);
    int largest = -1;
    for (int d : drift.drift)
        largest = std::max(largest, d);
    std::printf("two synchronised panels, %d s at 1x from one Space on the first bar (%.1f s):\n", kPlaySeconds, playing.nsecsElapsed() / 1e9);
    std::printf("  samples %zu (unreadable %d), first panel at frame %d after the last sample\n", drift.drift.size(), drift.unreadable,
        drift.first.empty() ? -1 : drift.first.back());
    std::printf("  drift each second:");
    for (int d : drift.drift)
        std::printf(" %d", d);
    std::printf("\n");

    const double ratio = Median(start.ratio);
    const bool ratioPass = ratio > 0 && ratio <= 1.5;
    const bool driftPass = drift.started && !drift.drift.empty() && drift.unreadable == 0 && largest <= 1;
    std::printf("GOAL start-to-first-frame-ratio %.2f <= 1.5 %s\n", ratio, ratioPass ? "PASS" : "FAIL");
    std::printf("GOAL sync-drift-frames %d <= 1 %s\n", largest, driftPass ? "PASS" : "FAIL");
    return 0;
}
