// Smooth playback: a 1080p60 H.264 clip plays at 1x through the graph wrapper into the real
// video window (offscreen platform); every frame must be drawn. Beside it the same clip
// plays through playbin into a synchronised fakesink, for the CPU the decoding alone costs.
// A 720 x 576 clip at 50 pictures a second is played the same way.

#include "bench/bench_support.h"
#include "graph/graph_wrapper.h"
#include "platform/video/video_renderer.h"
#include "platform/video/video_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

struct Stream {
    const char* name;
    int width;
    int height;
    int fps;
    int seconds;
};

bool MakeClip(const Stream& stream, const QString& path)
{
    const QString description = QString("videotestsrc pattern=ball num-buffers=%1 ! video/x-raw,format=I420,width=%2,height=%3,framerate=%4/1 "
                                        "! x264enc speed-preset=ultrafast key-int-max=%4 ! h264parse ! mp4mux ! filesink location=\"%5\"")
                                    .arg(stream.fps * stream.seconds).arg(stream.width).arg(stream.height).arg(stream.fps).arg(path);
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    if (!pipeline)
        return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    const bool made = RunToEnd(pipeline, 300000);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return made;
}

class EndWatcher : public IGraphEventSink {
public:
    void OnGraphEvent(long code, LONG_PTR, LONG_PTR) override { ended = ended || code == EC_COMPLETE; }
    bool ended = false;
};

struct Playback {
    long long dropped = -1;
    double cpu = 0;
};

// Through the wrapper into the window in `owner`: frames of the clip never drawn.
Playback PlayThroughWrapper(const Stream& stream, const QString& path, QWidget* owner)
{
    Playback result;
    CGraphWrapper graph;
    graph.ResetGraph(false);
    graph.RenderFile(path);
    graph.SetOwnerWindow(owner);
    graph.UpdateVideoWindow(false);
    const int events = graph.GetEventHandle();
    Q_UNUSED(events);
    QCoreApplication::processEvents();

    EndWatcher watcher;
    const double cpuBefore = CpuSeconds();
    const double windowCpuBefore = CpuSeconds(RUSAGE_THREAD);
    QElapsedTimer wall;
    wall.start();
    graph.Run();
    // The event loop sleeps between frames, as the player's does; the graph's events are
    // taken every 10 ms.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        graph.ProcessEvents(&watcher);
        if (watcher.ended) {
            poll.stop();
            QTimer::singleShot(100, &loop, &QEventLoop::quit); // the last paint may be queued
        }
    });
    poll.start(10);
    QTimer::singleShot((stream.seconds + 30) * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    poll.stop();
    result.cpu = CpuSeconds() - cpuBefore;
    const double windowCpu = CpuSeconds(RUSAGE_THREAD) - windowCpuBefore;

    const VideoWindow* window = owner->findChild<VideoWindow*>();
    const GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    const unsigned long long rendered = renderer ? VideoRendererFrameCount(renderer.Get()) : 0;
    const unsigned long long drawn = window ? window->FramesDrawn() : 0;
    const int frames = stream.fps * stream.seconds;
    std::printf("%-8s wrapper: %d frames in the clip, %llu rendered, %llu drawn, %.2f s, %.2f CPU s (%.2f drawing)\n",
                stream.name, frames, rendered, drawn, wall.elapsed() / 1000.0, result.cpu, windowCpu);
    if (watcher.ended)
        result.dropped = std::max(0LL, (long long)frames - (long long)drawn);
    graph.ReleaseVideoWindow();
    return result;
}

// The same clip through playbin into a synchronised fakesink: decoding and timing alone.
double PlayThroughPlaybin(const Stream& stream, const QString& path)
{
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink)
        return 0;
    g_object_set(sink, "sync", TRUE, nullptr);
    gchar* uri = gst_filename_to_uri(path.toUtf8().constData(), nullptr);
    g_object_set(playbin, "uri", uri, "video-sink", sink, "audio-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    g_free(uri);
    const double cpuBefore = CpuSeconds();
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    RunToEnd(playbin, (stream.seconds + 30) * 1000);
    const double cpu = CpuSeconds() - cpuBefore;
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    std::printf("%-8s playbin: %.2f CPU s\n", stream.name, cpu);
    return cpu;
}

// The smaller of two CPU figures, where 0 is none yet.
double LeastCpu(double least, double cpu)
{
    return least > 0 ? std::min(least, cpu) : cpu;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!InitializeBenchRuntime())
        return 1;
    QTemporaryDir folder;
    QWidget owner;
    owner.resize(1280, 720);
    owner.show();

    const Stream full { "1080p60", 1920, 1080, 60, 10 };
    const Stream pal { "576p50", 720, 576, 50, 4 };
    // Three rounds, in the order wrapper, playbin, playbin, wrapper, wrapper, playbin, so that
    // other work on the machine falls on both alike; the ratio takes the least CPU each
    // needed, and a frame not drawn in any round counts.
    constexpr int kRounds = 3;
    Playback fullPlayback;
    double playbinCpu = 0;
    Playback palPlayback;
    for (const Stream* stream : { &full, &pal }) {
        const QString path = folder.filePath(QString("%1.mp4").arg(stream->name));
        if (!MakeClip(*stream, path)) {
            std::fprintf(stderr, "%s: the clip cannot be made\n", stream->name);
            continue;
        }
        Playback& playback = stream == &full ? fullPlayback : palPlayback;
        if (stream != &full) {
            playback = PlayThroughWrapper(*stream, path, &owner);
            continue;
        }
        for (int round = 0; round < kRounds; ++round) {
            if (round % 2 != 0)
                playbinCpu = LeastCpu(playbinCpu, PlayThroughPlaybin(*stream, path));
            const Playback played = PlayThroughWrapper(*stream, path, &owner);
            playback.cpu = LeastCpu(playback.cpu, played.cpu);
            // A round that did not reach the end (-1) fails the whole figure.
            if (round == 0 || played.dropped < 0)
                playback.dropped = played.dropped;
            else if (playback.dropped >= 0)
                playback.dropped = std::max(playback.dropped, played.dropped);
            if (round % 2 == 0)
                playbinCpu = LeastCpu(playbinCpu, PlayThroughPlaybin(*stream, path));
        }
    }
    const double ratio = playbinCpu > 0 ? fullPlayback.cpu / playbinCpu : -1;
    std::printf("576p50 through the wrapper: %lld pictures not drawn\n", palPlayback.dropped);
    std::printf("GOAL playback-dropped %lld == 0 %s\n", fullPlayback.dropped, fullPlayback.dropped == 0 ? "PASS" : "FAIL");
    std::printf("GOAL playback-cpu-ratio %.2f <= 1.5 %s\n", ratio, ratio >= 0 && ratio <= 1.5 ? "PASS" : "FAIL");
    return 0;
}
