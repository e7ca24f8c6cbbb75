// Pictures per second through the deinterlace element in a pipeline (appsrc to fakesink) next
// to the bare field kernel on the same frames: 720 x 576 BGRx, method 3, interpolation 1.
// Rounds of the two take turns, so that other work on the machine falls on both alike; the
// goal compares the best round of each, which such work can only slow down.

#include "bench/appsrc_feed.h"
#include "deinterlace/deinterlace_element.h"
#include "deinterlace/field_processor.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = BenchClock;

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr std::size_t kFrameBytes = std::size_t(kWidth) * kHeight * 4;
constexpr int kFrames = 1500;
constexpr int kRounds = 15;

// Milliseconds per output picture of one round; negative when the pipeline failed.
double ElementMilliseconds(const std::vector<unsigned char>& frame)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch("appsrc name=src format=time ! "
                                            "brantlowdeinterlace name=deinterlace ! fakesink name=sink sync=false async=false",
        &error);
    if (!pipeline) {
        std::fprintf(stderr, "pipeline: %s\n", error ? error->message : "unknown error");
        g_clear_error(&error);
        return -1;
    }
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstElement* element = gst_bin_get_by_name(GST_BIN(pipeline), "deinterlace");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    ComPtr<IDeInterlaceConfig> config = QueryDeInterlaceConfig(element);
    config->SetMethod(3);
    config->SetInterpolation(1, 0);
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT, kWidth,
        "height", G_TYPE_INT, kHeight, "framerate", GST_TYPE_FRACTION, 25, 1, "interlace-mode", G_TYPE_STRING,
        "interleaved", nullptr);
    gst_app_src_set_caps(GST_APP_SRC(src), caps);
    gst_caps_unref(caps);

    std::vector<BenchClock::time_point> outputs;
    outputs.reserve(2 * kFrames);
    RecordOutputTimes(sink, &outputs);
    const bool finished = FeedToEnd(pipeline, src, frame.data(), kFrameBytes, kFrames, 60);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    config.Reset();
    gst_object_unref(src);
    gst_object_unref(element);
    gst_object_unref(sink);
    gst_object_unref(pipeline);

    if (!finished || outputs.size() < std::size_t(kFrames)) {
        std::fprintf(stderr, "pipeline: %zu outputs of %d frames\n", outputs.size(), kFrames);
        return -1;
    }
    return MillisecondsPerOutput(outputs);
}

// Milliseconds per picture of the processor alone, alternating the two fields as the element
// does and writing them into as many output buffers as the element's pool cycles through, so
// that the figure leaves out the cache advantage of one buffer written again and again.
double KernelMilliseconds(const std::vector<unsigned char>& frame)
{
    CMediaType type;
    type.subtype = MediaSubtype::RGB32;
    type.format.bmiHeader.biWidth = kWidth;
    type.format.bmiHeader.biHeight = -kHeight;
    type.format.bmiHeader.biBitCount = 32;
    CFieldProcessor processor;
    processor.SetMediaType(type);
    processor.SetMethod(3);
    processor.SetInterpolation(1);
    constexpr int kPoolBuffers = 2;
    std::vector<std::vector<unsigned char>> outs(kPoolBuffers, std::vector<unsigned char>(kFrameBytes));
    constexpr int kCalls = 2 * kFrames;
    for (int field = 1; field <= 2; ++field)
        processor.Process(field, frame.data(), outs[field % kPoolBuffers].data(), LONG(kFrameBytes));
    const auto start = Clock::now();
    for (int call = 0; call < kCalls; ++call)
        processor.Process(1 + call % 2, frame.data(), outs[call % kPoolBuffers].data(), LONG(kFrameBytes));
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    return elapsed.count() / kCalls;
}

struct Figures {
    double best = 0;
    double median = 0;
};

static_assert(kRounds % 2 == 1, "the median is the middle round");

Figures Summarise(std::vector<double> rounds)
{
    std::sort(rounds.begin(), rounds.end());
    return {rounds.front(), rounds[rounds.size() / 2]};
}

void PrintRow(const char* name, const Figures& figures)
{
    std::printf("%-8s %11.3f %13.3f %13.0f\n", name, figures.best, figures.median, 1000.0 / figures.best);
}

} // namespace

int main(int argc, char** argv)
{
    gst_init(&argc, &argv);
    if (!RegisterDeInterlaceElement()) {
        std::fprintf(stderr, "the deinterlace element cannot be registered\n");
        return 1;
    }
    std::vector<unsigned char> frame(kFrameBytes);
    std::mt19937 random(42);
    std::generate(frame.begin(), frame.end(), [&] { return static_cast<unsigned char>(random()); });

    std::vector<double> kernelRounds;
    std::vector<double> elementRounds;
    bool failed = false;
    for (int round = 0; round < kRounds && !failed; ++round) {
        // Each goes first in every other round, so that neither always inherits the other's caches.
        if (round % 2 == 0)
            kernelRounds.push_back(KernelMilliseconds(frame));
        elementRounds.push_back(ElementMilliseconds(frame));
        failed = elementRounds.back() <= 0;
        if (round % 2 != 0)
            kernelRounds.push_back(KernelMilliseconds(frame));
    }
    std::printf("720x576 BGRx, method 3 (two pictures per frame), interpolation 1\n");
    std::printf("%d rounds each of %d frames, element and kernel in turn; ms per output picture:\n", kRounds, kFrames);
    std::printf("  element: between pictures reaching the sink, past the first fifth of the round\n");
    std::printf("  kernel:  the field processor alone on the same frame, into two buffers in turn\n");
    // A pipeline that could not run counts as failed.
    if (failed) {
        std::printf("GOAL element-overhead 0.000 <= 1.1 FAIL\n");
        return 0;
    }
    const Figures kernel = Summarise(kernelRounds);
    const Figures element = Summarise(elementRounds);
    std::printf("%-8s %11s %13s %13s\n", "", "best ms", "median ms", "best pict/s");
    PrintRow("kernel", kernel);
    PrintRow("element", element);
    const double ratio = element.best / kernel.best;
    std::printf("element over kernel: %.3f best over best (the goal), %.3f median over median\n", ratio,
        element.median / kernel.median);
    std::printf("GOAL element-overhead %.3f <= 1.1 %s\n", ratio, ratio <= 1.10 ? "PASS" : "FAIL");
    return 0;
}
