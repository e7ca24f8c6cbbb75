// What the decoded-frame cache buys on 1080p H.264 with a key frame every 250 frames: a step
// back until its frame is painted, beside a step forward in the same run; the gap continuous
// play leaves at a loop whose begin lies 200 frames after a key frame, beside the same loop
// without the cache; and the memory the cache takes at its default bound.

#include "bench/bench_clips.h"
#include "bench/bench_support.h"
#include "bench/video_window_wait.h"
#include "engine/video_player.h"
#include "platform/errors/exception.h"
#include "platform/media/media_runtime.h"
#include "platform/video/frame_cache.h"
#include "platform/video/video_renderer.h"
#include "platform/video/video_window.h"
#include "settings/setting_keys.h"
#include "tests/graph/test_media.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr REFERENCE_TIME kFrame = kClipFrameTime;
constexpr int kBackSteps = 60;
constexpr int kForwardSteps = 20;
constexpr int kLoops = 6;
constexpr int kLoopBegin = 200; // frames after the key frame at 0
constexpr int kLoopFrames = 25; // one second

// Milliseconds from each step to the paint of its frame.
std::vector<double> StepToPaintMs(CVideoPlayer& player, VideoWindow* window, int direction, int steps)
{
    std::vector<double> times;
    for (int i = 0; i < steps; ++i) {
        const std::uint64_t drawn = window->FramesDrawn();
        QElapsedTimer clock;
        clock.start();
        player.StepFrame(direction, false);
        if (!WaitForPaint(window, drawn, 5000))
            return {};
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

int RendererFrameNumber(CVideoPlayer& player)
{
    GstPtr<GstElement> renderer = player.Graph().FindVideoRenderer();
    GstSample* sample = renderer ? VideoRendererLastSample(renderer.Get()) : nullptr;
    const int number = ReadFrameNumber(sample);
    if (sample)
        gst_sample_unref(sample);
    return number;
}

// For each loop, the frame periods from the paint of the end frame to the paint of the
// begin frame after it.
std::vector<double> LoopSeamFrames(CVideoPlayer& player, VideoWindow* window)
{
    std::vector<double> seams;
    const int end = kLoopBegin + kLoopFrames - 1;
    player.SetContinuous(true);
    if (!player.SetSelection(kLoopBegin * kFrame, (end + 1) * kFrame - 1))
        return seams;
    player.SeekTo(kLoopBegin * kFrame, true);
    player.Graph().WaitForState();
    player.Run();
    QElapsedTimer clock;
    clock.start();
    std::uint64_t drawn = window->FramesDrawn();
    double endPainted = -1;
    while (int(seams.size()) < kLoops && clock.elapsed() < 60000) {
        if (!WaitForPaint(window, drawn, 5000))
            break;
        drawn = window->FramesDrawn();
        const double now = clock.nsecsElapsed() / 1e6;
        const int number = RendererFrameNumber(player);
        if (number == end) {
            endPainted = now;
        } else if (number == kLoopBegin && endPainted >= 0) {
            seams.push_back((now - endPainted) / (kFrame / 10000.0));
            endPainted = -1;
        }
    }
    player.Pause();
    player.SetContinuous(false);
    player.ClearSelection();
    return seams;
}

long ProcStatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts the peak of the resident set anew at the current size.
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The growth of the peak resident set while steps back fill the cache to its bound.
double CacheMemoryRatio(CVideoPlayer& player, const QString& clip, std::size_t bound)
{
    player.Open(clip);
    player.SeekTo(249 * kFrame, false);
    player.Graph().WaitForState();
    ResetPeakMemory();
    const long before = ProcStatusKb("VmHWM:");
    // Back until the cache is full: each step past the frames kept fills it from a key frame.
    const CFrameCache& cache = VideoRendererFrameCache(player.Graph().FindVideoRenderer().Get());
    for (int i = 0; i < 240 && cache.Bytes() < bound - bound / 50; ++i)
        player.StepFrame(-1, false);
    const long peak = ProcStatusKb("VmHWM:");
    std::printf("frames kept after the fill: %zu, %.0f MB\n", cache.Count(), cache.Bytes() / 1048576.0);
    player.Close();
    if (before < 0 || peak < 0)
        return -1;
    std::printf("peak resident growth filling the cache: %.0f MB for a bound of %.0f MB\n", (peak - before) / 1024.0, bound / 1048576.0);
    return double(peak - before) * 1024.0 / double(bound);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!InitializeBenchRuntime())
        return 1;
    const ClipRequest request = Silent1080pClip(300, 250);
    const QString clip = MakeBenchClip(request);
    if (clip.isEmpty())
        return 1;

    const std::size_t bound = std::size_t(SettingKeys::FrameCacheMB.Default().AsLong()) << 20;
    QWidget owner;
    owner.resize(960, 540);
    owner.show();
    CVideoPlayer player;
    player.SetVideoWindow(&owner);
    player.StartMonitor(nullptr);
    double memoryRatio = -1;
    double forwardMs = -1;
    double backwardMs = -1;
    std::vector<double> seams;
    std::vector<double> uncachedSeams;
    try {
        memoryRatio = CacheMemoryRatio(player, clip, bound);

        player.Open(clip);
        VideoWindow* window = FindVideoWindow(owner);
        if (!window) {
            std::fprintf(stderr, "no video window\n");
            return 1;
        }
        player.SeekTo(100 * kFrame, false);
        player.Graph().WaitForState();
        forwardMs = Median(StepToPaintMs(player, window, 1, kForwardSteps));
        player.SeekTo(200 * kFrame, false);
        player.Graph().WaitForState();
        std::vector<double> back = StepToPaintMs(player, window, -1, kBackSteps + 1);
        if (!back.empty()) {
            std::printf("first step back (decodes from the key frame): %.1f ms\n", back.front());
            back.erase(back.begin());
        }
        backwardMs = Median(back);
        seams = LoopSeamFrames(player, window);

        SettingKeys::FrameCacheMB.Set(LONG(0));
        player.Open(clip);
        uncachedSeams = LoopSeamFrames(player, FindVideoWindow(owner));
    } catch (const CException& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    player.Close();
    player.StopMonitor();

    const double stepRatio = forwardMs > 0 && backwardMs >= 0 ? backwardMs / forwardMs : -1;
    const double seam = seams.size() == std::size_t(kLoops) ? Median(seams) : -1;
    std::printf("step to paint, 1080p H.264, key frames every 250: forward %.2f ms (median of %d), back %.2f ms (median of %d)\n",
                forwardMs, kForwardSteps, backwardMs, kBackSteps);
    std::printf("loop seam, begin 200 frames after a key frame: %.2f frame periods (median of %zu); without the cache %.2f\n", seam,
                seams.size(), uncachedSeams.empty() ? -1.0 : Median(uncachedSeams));
    std::printf("GOAL back-step-ratio %.2f <= 2.0 %s\n", stepRatio, stepRatio >= 0 && stepRatio <= 2.0 ? "PASS" : "FAIL");
    std::printf("GOAL loop-seam-frames %.2f <= 1.5 %s\n", seam, seam >= 0 && seam <= 1.5 ? "PASS" : "FAIL");
    std::printf("GOAL cache-memory-ratio %.2f <= 1.2 %s\n", memoryRatio, memoryRatio >= 0 && memoryRatio <= 1.2 ? "PASS" : "FAIL");
    return 0;
}
