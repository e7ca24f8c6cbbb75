// Seeks into the first key-frame interval of files whose demuxers cannot seek back to their
// start (a DVD program stream, an FLV), beside seeks to the middle of the same file in the
// same run. Each seek is timed until the graph has settled on its frame; the frame's own
// number is checked.

#include "bench/bench_support.h"
#include "graph/graph_wrapper.h"
#include "platform/video/video_renderer.h"
#include "tests/graph/test_media.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kRounds = 20;
constexpr int kHeadFrame = 1;

struct Figures {
    std::vector<double> headMs;
    std::vector<double> middleMs;
    int wrongFrames = 0;
};

Figures Measure(ClipFormat format)
{
    const ClipRequest request = DefaultClip(format);
    const QString path = TestClip(request);
    Figures figures;
    if (path.isEmpty())
        return figures;
    CGraphWrapper graph;
    graph.ResetGraph(false);
    graph.GetEventHandle();
    graph.RenderFile(path);
    graph.Pause();
    graph.WaitForState();
    const GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    const int middle = request.frames / 2;
    const auto seek = [&](int frame) {
        QElapsedTimer timer;
        timer.start();
        graph.SetCurrentPosition(REFERENCE_TIME(ClipFrameStart(request, frame) / 100));
        graph.WaitForState();
        const double ms = timer.nsecsElapsed() / 1e6;
        GstSample* sample = VideoRendererLastSample(renderer.Get());
        figures.wrongFrames += ReadFrameNumber(sample) != frame;
        gst_sample_unref(sample);
        graph.ProcessEvents(nullptr);
        return ms;
    };
    for (int round = 0; round < kRounds; ++round) {
        figures.middleMs.push_back(seek(middle));
        figures.headMs.push_back(seek(kHeadFrame));
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!InitializeBenchRuntime())
        return 1;
    bool pass = true;
    for (const ClipFormat format : { ClipFormat::Vob, ClipFormat::Flv, ClipFormat::MpegPs }) {
        const Figures figures = Measure(format);
        const double head = Median(figures.headMs);
        const double middle = Median(figures.middleMs);
        const double ratio = middle > 0 ? head / middle : -1;
        std::printf("%-4s seek to frame %d median %6.2f ms, to the middle %6.2f ms, ratio %.2f, wrong frames %d\n",
            FormatName(format), kHeadFrame, head, middle, ratio, figures.wrongFrames);
        pass = pass && figures.wrongFrames == 0 && ratio > 0;
        if (format == ClipFormat::Vob)
            std::printf("GOAL vob-head-seek-ratio %.2f <= 4 %s\n", ratio, ratio > 0 && ratio <= 4 && figures.wrongFrames == 0 ? "PASS" : "FAIL");
    }
    return pass ? 0 : 1;
}
