// Pictures per second through the deinterlace element in a pipeline (appsrc to fakesink) next
// to the bare field kernel on the same frames: 720 x 576 BGRx, method 3, interpolation 1.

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
constexpr int kRuns = 5;

// Milliseconds per output picture of one run; negative when the pipeline failed.
double ElementMilliseconds(const std::vector<unsigned char>& frame)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch("appsrc name=src format=time block=true max-buffers=4 ! "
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

    // Runs of both take turns, so that other work on the machine disturbs them alike.
    double kernel = 1e300;
    double element = -1;
    for (int run = 0; run < kRuns; ++run) {
        kernel = std::min(kernel, KernelMilliseconds(frame));
        const double ms = ElementMilliseconds(frame);
        if (ms > 0)
            element = element < 0 ? ms : std::min(element, ms);
    }
    std::printf("720x576 BGRx, method 3 (two pictures per frame), interpolation 1; best of %d runs of %d frames\n",
        kRuns, kFrames);
    std::printf("%-10s %10s %14s\n", "", "ms/picture", "pictures/s");
    std::printf("%-10s %10.3f %14.0f\n", "kernel", kernel, 1000.0 / kernel);
    if (element > 0)
        std::printf("%-10s %10.3f %14.0f\n", "element", element, 1000.0 / element);
    // A pipeline that could not run counts as failed.
    const double ratio = element > 0 ? element / kernel : 0;
    std::printf("element over kernel: %.3f\n", ratio);
    const bool pass = element > 0 && ratio <= 1.10;
    std::printf("GOAL element-overhead %.3f <= 1.1 %s\n", ratio, pass ? "PASS" : "FAIL");
    return 0;
}
