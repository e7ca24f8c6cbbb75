// Double-rate deinterlacing at 1x on two cores: a 10 s 1920 x 1080 interlaced H.264 clip at
// 25 frames a second (camcorder-like, in M2TS with sound) plays through the engine with
// method 3, interpolation 2 and sharpen 2 into the video window; all 500 pictures must be
// drawn. Beside it the same clip plays through playbin with GStreamer's own deinterlacer
// (method=linear fields=all) into a synchronised fakesink, for the CPU a plain double-rate
// player needs. Then seeks to exactly the duration, timed until the last frame is shown,
// against accurate seeks into the clip in the same run.

#include "bench/bench_support.h"
#include "engine/video_player.h"
#include "platform/video/video_renderer.h"
#include "platform/video/video_window.h"
#include "tests/graph/test_media.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sched.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kCores = 2;
constexpr int kRounds = 3;
constexpr int kSeeks = 20;
constexpr int kSeekWaitMs = 8000; // a seek that shows nothing by then counts as this long

// As taskset does: the process and every thread it starts from now on run on the first
// `kCores` processors it may use. Returns the processors chosen.
std::string PinToCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return "none";
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    std::string names;
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < kCores; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed))
            continue;
        CPU_SET(cpu, &chosen);
        if (taken++)
            names += ',';
        names += std::to_string(cpu);
    }
    return sched_setaffinity(0, sizeof chosen, &chosen) == 0 ? names : "none";
}

class EndFlag : public IPlayerListener {
public:
    void OnEndOfMedia(CVideoPlayer*) override { ended = true; }
    std::atomic<bool> ended { false };
};

struct Playback {
    long long notShown = -1; // -1: the end never came
    double cpu = 0;
};

// Through the engine, deinterlaced at double rate, into the window in `owner`.
Playback PlayDeinterlaced(const QString& path, int pictures, QWidget* owner)
{
    Playback result;
    EndFlag end;
    CVideoPlayer player;
    player.SetVideoWindow(owner);
    player.StartMonitor(&end);
    player.SetDeinterlaceSettings(3, 2, 2);
    player.SetDeinterlace(true);
    player.Open(path);
    QCoreApplication::processEvents();
    // The window is the player's own: it counts from the first picture, shown on opening.
    const VideoWindow* window = owner->findChild<VideoWindow*>();
    const GstPtr<GstElement> renderer = player.Graph().FindVideoRenderer();

    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    player.Run();
    // The event loop sleeps between pictures, as the player's does.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (end.ended || wall.elapsed() > 40000) {
            poll.stop();
            QTimer::singleShot(100, &loop, &QEventLoop::quit); // the last paint may be queued
        }
    });
    poll.start(10);
    loop.exec();
    result.cpu = CpuSeconds() - cpuBefore;
    const unsigned long long drawn = window ? window->FramesDrawn() : 0;
    const unsigned long long rendered = VideoRendererFrameCount(renderer.Get());
    std::printf("engine:  %d pictures in the clip, %llu rendered, %llu drawn, %.2f s, %.2f CPU s\n", pictures, rendered, drawn,
        wall.elapsed() / 1000.0, result.cpu);
    if (end.ended)
        result.notShown = std::max(0LL, (long long)pictures - (long long)drawn);
    player.Close();
    player.StopMonitor();
    return result;
}

constexpr const char* kPeerSink = "fakesink sync=true";
// For context: the same peer drawing what it shows, converted and scaled to the window's size
// as the engine's window does, into an X window (the X server's own work is not counted).
constexpr const char* kDrawingPeerSink = "videoconvert ! videoscale ! video/x-raw,format=BGRx,width=1280,height=720 ! "
                                         "ximagesink sync=true";

// playbin with GStreamer's deinterlacer at double rate into `videoSink` (a bin description)
// and a synchronised fakesink for the sound.
double PlayThroughGstDeinterlace(const QString& path, const char* videoSinkDescription = kPeerSink)
{
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* filter = gst_parse_bin_from_description("deinterlace method=linear fields=all", TRUE, nullptr);
    GstElement* videoSink = gst_parse_bin_from_description(videoSinkDescription, TRUE, nullptr);
    if (!playbin || !filter || !videoSink)
        return 0;
    GstElement* audioSink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(audioSink, "sync", TRUE, nullptr);
    gchar* uri = gst_filename_to_uri(path.toUtf8().constData(), nullptr);
    g_object_set(playbin, "uri", uri, "video-filter", filter, "video-sink", videoSink, "audio-sink", audioSink, nullptr);
    g_free(uri);
    const double cpuBefore = CpuSeconds();
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    RunToEnd(playbin, 40000);
    const double cpu = CpuSeconds() - cpuBefore;
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    std::printf("playbin: deinterlace method=linear fields=all into %s, %.2f CPU s\n", videoSinkDescription, cpu);
    return cpu;
}

int ShownNumber(CVideoPlayer& player)
{
    const GstPtr<GstElement> renderer = player.Graph().FindVideoRenderer();
    GstSample* sample = renderer ? VideoRendererLastSample(renderer.Get()) : nullptr;
    const int number = ReadFrameNumber(sample);
    if (sample)
        gst_sample_unref(sample);
    return number;
}

double LeastCpu(double least, double cpu) { return least > 0 ? std::min(least, cpu) : cpu; }

// Milliseconds from the seek to `t` until frame `frame` is shown; kSeekWaitMs if it never is.
double SeekUntilShownMs(CVideoPlayer& player, REFERENCE_TIME t, int frame)
{
    QElapsedTimer timer;
    timer.start();
    player.SeekTo(t, false);
    while (ShownNumber(player) != frame && timer.elapsed() < kSeekWaitMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return std::min<double>(timer.nsecsElapsed() / 1e6, kSeekWaitMs);
}

struct Seeks {
    std::vector<double> accurateMs;
    std::vector<double> endMs;
    int endsWrong = 0;
};

// Pairs of an accurate seek to a frame inside the clip and a seek to the duration from there.
Seeks MeasureSeeks(const QString& path, const ClipRequest& request, QWidget* owner)
{
    Seeks seeks;
    EndFlag end;
    CVideoPlayer player;
    player.SetVideoWindow(owner);
    player.StartMonitor(&end);
    player.Open(path);
    const REFERENCE_TIME duration = player.GetDuration();
    const int last = request.frames - 1;
    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> pick(1, last - 1);
    for (int i = 0; i < kSeeks; ++i) {
        const int frame = pick(random);
        seeks.accurateMs.push_back(SeekUntilShownMs(player, REFERENCE_TIME((ClipFrameStart(request, frame) + 99) / 100), frame));
        seeks.endMs.push_back(SeekUntilShownMs(player, duration, last));
        seeks.endsWrong += ShownNumber(player) != last;
    }
    player.Close();
    player.StopMonitor();
    return seeks;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string cores = PinToCores();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!InitializeBenchRuntime())
        return 1;
    ClipRequest request = DefaultClip(ClipFormat::M2tsInterlaced);
    request.width = 1920;
    request.height = 1080;
    request.frames = 250;
    const QString path = TestClip(request);
    if (path.isEmpty()) {
        std::fprintf(stderr, "the 1080i clip cannot be made\n");
        return 1;
    }
    QWidget owner;
    owner.resize(1280, 720);
    owner.show();
    const int pictures = 2 * request.frames;
    std::printf("1920 x 1080 interlaced H.264, %d frames at 25 a second, on CPUs %s\n", request.frames, cores.c_str());

    // Rounds in the order engine, playbin, playbin, engine, engine, playbin, so that other work
    // on the machine falls on both alike; the ratio takes the least CPU each needed, and a
    // picture not drawn in any round counts.
    Playback engine;
    double peerCpu = 0;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 != 0)
            peerCpu = LeastCpu(peerCpu, PlayThroughGstDeinterlace(path));
        const Playback played = PlayDeinterlaced(path, pictures, &owner);
        engine.cpu = LeastCpu(engine.cpu, played.cpu);
        if (round == 0 || played.notShown < 0)
            engine.notShown = played.notShown;
        else if (engine.notShown >= 0)
            engine.notShown = std::max(engine.notShown, played.notShown);
        if (round % 2 == 0)
            peerCpu = LeastCpu(peerCpu, PlayThroughGstDeinterlace(path));
    }
    const double ratio = peerCpu > 0 ? engine.cpu / peerCpu : -1;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        const double drawing = PlayThroughGstDeinterlace(path, kDrawingPeerSink);
        std::printf("context: engine against the drawing peer %.2f\n", drawing > 0 ? engine.cpu / drawing : -1);
    }

    const Seeks seeks = MeasureSeeks(path, request, &owner);
    const double accurate = Median(seeks.accurateMs);
    const double endSeek = Median(seeks.endMs);
    std::printf("seeks: accurate median %.1f ms, to the duration median %.1f ms, %d of %d ends not the last frame\n", accurate, endSeek,
        seeks.endsWrong, kSeeks);

    std::printf("GOAL double-rate-dropped %lld == 0 %s\n", engine.notShown, engine.notShown == 0 ? "PASS" : "FAIL");
    std::printf("GOAL double-rate-cpu-ratio %.2f <= 1.5 %s\n", ratio, ratio >= 0 && ratio <= 1.5 ? "PASS" : "FAIL");
    const bool endOk = seeks.endsWrong == 0 && accurate > 0 && endSeek <= 2 * accurate;
    std::printf("GOAL end-seek-ms %.1f <= %.1f %s\n", endSeek, 2 * accurate, endOk ? "PASS" : "FAIL");
    return 0;
}
