// The player engine's two latencies a user feels: opening a file until its first frame is
// shown (beside a bare pipeline that prerolls the same file in the same program), and the
// gap continuous play leaves between the last frame of a selection and the first frame
// after the loop back to its begin.

#include "bench/bench_clips.h"
#include "bench/bench_support.h"
#include "engine/video_player.h"
#include "platform/errors/exception.h"
#include "platform/media/media_runtime.h"
#include "platform/video/video_renderer.h"
#include "tests/graph/test_media.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kOpens = 20;
constexpr int kLoops = 6;
constexpr REFERENCE_TIME kFrame = kClipFrameTime;

// uridecodebin into a fakesink, paused until the first frame has arrived. Like the engine's
// open, it first closes the file opened before.
double BareOpenMs(const QString& path, GstElement*& previous)
{
    QElapsedTimer timer;
    timer.start();
    if (previous) {
        gst_element_set_state(previous, GST_STATE_NULL);
        gst_object_unref(previous);
    }
    gchar* uri = gst_filename_to_uri(path.toUtf8().constData(), nullptr);
    const QString description = QStringLiteral("uridecodebin uri=\"%1\" ! videoconvert ! fakesink").arg(QString::fromUtf8(uri));
    g_free(uri);
    previous = gst_parse_launch(description.toUtf8().constData(), nullptr);
    gst_element_set_state(previous, GST_STATE_PAUSED);
    gst_element_get_state(previous, nullptr, nullptr, 20 * GST_SECOND);
    return timer.nsecsElapsed() / 1e6;
}

double EngineOpenMs(CVideoPlayer& player, const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    player.Open(path);
    return timer.nsecsElapsed() / 1e6;
}

// Plays a one-second selection continuously and times, for each loop, the wall-clock gap
// between the last frame shown before it and the first frame shown after it.
std::vector<double> LoopGapsMs(CVideoPlayer& player, const QString& path)
{
    std::vector<double> gaps;
    player.Open(path);
    player.SetContinuous(true);
    if (!player.SetSelection(25 * kFrame, 50 * kFrame))
        return gaps;
    player.SeekTo(25 * kFrame, true);
    player.Graph().WaitForState();
    GstPtr<GstElement> renderer = player.Graph().FindVideoRenderer();
    player.Run();

    QElapsedTimer clock;
    clock.start();
    std::uint64_t shown = VideoRendererFrameCount(renderer.Get());
    GstClockTime lastStart = 0;
    double lastShownMs = 0;
    while (int(gaps.size()) < kLoops && clock.elapsed() < 30000) {
        if (!VideoRendererWaitForFrame(renderer.Get(), shown, 2000))
            break;
        shown = VideoRendererFrameCount(renderer.Get());
        const double now = clock.nsecsElapsed() / 1e6;
        const GstClockTime start = VideoRendererShownFrame(renderer.Get()).start;
        if (GST_CLOCK_TIME_IS_VALID(start) && start + 5 * GST_MSECOND < lastStart)
            gaps.push_back(now - lastShownMs);
        lastStart = start;
        lastShownMs = now;
    }
    player.Stop();
    return gaps;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!InitializeBenchRuntime())
        return 1;

    const ClipRequest full = Silent1080pClip(100);
    const QString fullClip = TestClip(full);
    ClipRequest small = DefaultClip(ClipFormat::Mp4H264);
    small.frames = 75;
    small.audio = false;
    const QString smallClip = TestClip(small);
    if (fullClip.isEmpty() || smallClip.isEmpty()) {
        std::fprintf(stderr, "the clips cannot be made\n");
        return 1;
    }

    CVideoPlayer player;
    player.StartMonitor(nullptr);
    std::vector<double> bare;
    std::vector<double> engine;
    GstElement* barePipeline = nullptr;
    try {
        // One of each first, so that both start with the file in the page cache.
        BareOpenMs(fullClip, barePipeline);
        EngineOpenMs(player, fullClip);
        for (int i = 0; i < kOpens; ++i) {
            bare.push_back(BareOpenMs(fullClip, barePipeline));
            engine.push_back(EngineOpenMs(player, fullClip));
        }
    } catch (const CException& e) {
        std::fprintf(stderr, "open: %s\n", e.what());
    }
    if (barePipeline) {
        gst_element_set_state(barePipeline, GST_STATE_NULL);
        gst_object_unref(barePipeline);
    }
    const double bareMs = Median(bare);
    const double engineMs = Median(engine);
    const double ratio = bareMs > 0 ? engineMs / bareMs : -1;
    std::printf("open to first frame, 1080p H.264, median of %d: engine %.1f ms, bare pipeline %.1f ms\n", kOpens, engineMs, bareMs);

    std::vector<double> gaps;
    try {
        gaps = LoopGapsMs(player, smallClip);
    } catch (const CException& e) {
        std::fprintf(stderr, "loop: %s\n", e.what());
    }
    player.Close();
    player.StopMonitor();
    const double gapMs = gaps.size() == size_t(kLoops) ? Median(gaps) : -1;
    std::printf("loop gap at 1x over %zu loops (a frame period is 40 ms): median %.1f ms\n", gaps.size(), gapMs);

    std::printf("GOAL open-ratio %.2f <= 1.1 %s\n", ratio, ratio > 0 && ratio <= 1.1 ? "PASS" : "FAIL");
    std::printf("GOAL loop-gap-ms %.1f <= 80 %s\n", gapMs, gapMs >= 0 && gapMs <= 80 ? "PASS" : "FAIL");
    return 0;
}
