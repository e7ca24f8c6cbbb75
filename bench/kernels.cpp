// Milliseconds per output picture of the field kernels, next to a plain copy of the same frame
// and to GStreamer's deinterlace element (method linear) on the same frames.

#include "bench/kernels_gst.h"
#include "bench/kernels_timing.h"
#include "deinterlace/field_processor.h"

#include <gst/gst.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Layout {
    MediaSubtype subtype;
    const char* name;
    // Measure divides this by 8 to get whole bytes per pixel, so it must be a multiple of 8;
    // RGB555 therefore counts its unused bit and stands at 16.
    int bitCount;
    const char* gstFormat; // the same memory layout in GStreamer
};

const Layout kLayouts[] = {
    { MediaSubtype::RGB24, "RGB24", 24, "BGR" },
    { MediaSubtype::RGB32, "RGB32", 32, "BGRx" },
    { MediaSubtype::ARGB32, "ARGB32", 32, "BGRA" },
    { MediaSubtype::RGB555, "RGB555", 16, "RGB15" },
    { MediaSubtype::RGB565, "RGB565", 16, "RGB16" },
};

struct FrameSize {
    int width;
    int height;
};

// Both sizes are printed, but main takes its goals from the entry that is 1080 high.
const FrameSize kSizes[] = { { 720, 576 }, { 1920, 1080 } };

// Layouts GStreamer's linear method is compared on.
bool ComparedWithGst(MediaSubtype subtype)
{
    return subtype == MediaSubtype::RGB32 || subtype == MediaSubtype::RGB24;
}

// Milliseconds per call of each operation. Measure fills the first four by position, so their
// order must match the order of the operations timed there.
struct Figures {
    double copy = 0;
    double repeat = 0;
    double interpolate = 0;
    double sharpen = 0;
    // Negative means no GStreamer figure: either the layout is not compared or the pipeline did
    // not run. main then prints "-".
    double gst = -1;
};

Figures Measure(const Layout& layout, const FrameSize& size)
{
    // Rows are packed without padding: 1920 x 1080 at 24 bits gives 1920 * 1080 * 3 = 6,220,800
    // bytes. GStreamer rounds the rows of these formats up to a multiple of 4 bytes, which both
    // widths already meet at 2, 3 and 4 bytes a pixel. A new width has to meet it too, or the
    // frame size will not match the caps.
    const std::size_t bytes
        = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * (layout.bitCount / 8);
    std::vector<unsigned char> src(bytes);
    std::vector<unsigned char> dst(bytes);
    // The fixed seed gives the same picture content in every run, so figures from different runs
    // stay comparable.
    std::mt19937 random(42);
    std::generate(src.begin(), src.end(), [&] { return static_cast<unsigned char>(random()); });
    // The best of many rounds is what the code does when nothing else on the machine slows it;
    // GStreamer's figure is its fastest run of as many pictures in a long stream, so that both
    // sides are measured alike.
    const int calls = size.width > 1000 ? 10 : 40;
    constexpr int rounds = 25;

    // Top-down, as GStreamer hands frames over.
    CMediaType type;
    type.subtype = layout.subtype;
    type.format.bmiHeader.biWidth = size.width;
    type.format.bmiHeader.biHeight = -size.height;
    type.format.bmiHeader.biBitCount = static_cast<WORD>(layout.bitCount);
    CFieldProcessor repeating;
    CFieldProcessor interpolating;
    CFieldProcessor sharpening;
    // The pairs hold pointers, so the loop sets up the three processors themselves and not copies.
    // They differ in interpolation alone.
    for (const auto& [processor, interpolation] :
        { std::pair { &repeating, 0 }, { &interpolating, 1 }, { &sharpening, 2 } }) {
        processor->SetMediaType(type);
        processor->SetMethod(1);
        processor->SetInterpolation(interpolation);
        processor->SetSharpen(2);
    }
    // The callable returned here keeps references to the processor and the buffers, so it may be
    // used only while Measure's locals are alive.
    const auto process = [&](const CFieldProcessor& processor) {
        return [&] { processor.Process(0, src.data(), dst.data(), static_cast<LONG>(bytes)); };
    };
    // The results come back in the order of this list: times[0] is the copy, then repeat,
    // interpolate and sharpen.
    const std::vector<double> times = MillisecondsPerCall(
        { [&] { std::memcpy(dst.data(), src.data(), bytes); }, process(repeating), process(interpolating),
            process(sharpening) },
        calls, rounds);
    Figures figures { times[0], times[1], times[2], times[3] };

    // The stream is five times as long as one operation's timed calls: at 1920 x 1080, 5 * 10 * 25
    // = 1,250 frames, searched for the fastest run of 10. That window equals the calls in one
    // round above.
    if (ComparedWithGst(layout.subtype))
        figures.gst = GstLinearMilliseconds(
            layout.gstFormat, size.width, size.height, src.data(), bytes, 5 * calls * rounds, calls);
    return figures;
}

// The test uses the unrounded figure while the line shows two decimals, so 1.504 against a limit
// of 1.5 prints as 1.50 and still says FAIL.
void PrintGoal(const char* name, double figure, bool atLeast, double target)
{
    const bool pass = atLeast ? figure >= target : figure <= target;
    std::printf("GOAL %s %.2f %s %g %s\n", name, figure, atLeast ? ">=" : "<=", target, pass ? "PASS" : "FAIL");
}

} // namespace

int main(int argc, char** argv)
{
    // GStreamer has to be initialised before Measure builds its first pipeline.
    gst_init(&argc, &argv);
    std::printf("Milliseconds per output picture, method 1 (odd field), top-down frames;\n"
                "interpolation 0 repeats rows, 1 averages, 2 averages and sharpens at level 2.\n\n");
    std::printf("%-10s %-7s %8s %8s %8s %8s %8s   %7s %7s %7s\n", "frame", "layout", "copy", "interp0", "interp1",
        "interp2", "gst-lin", "i1/copy", "i2/copy", "gst/i1");

    // -1 marks that no ratio has been taken yet, since the worst here is the smallest. The other
    // two look for the largest and can start at 0.
    double worstGstRatio = -1;
    double worstCopyRatio = 0;
    double worstSharpenRatio = 0;
    for (const FrameSize& size : kSizes) {
        const bool goalSize = size.height == 1080;
        for (const Layout& layout : kLayouts) {
            const Figures f = Measure(layout, size);
            const double copyRatio = f.interpolate / f.copy;
            const double sharpenRatio = f.sharpen / f.copy;
            std::string gst = "-";
            std::string gstRatio = "-";
            if (f.gst > 0) {
                // Cutting the text truncates instead of rounding: 1.234567 becomes 1.234, and a
                // ratio of 2.348 becomes 2.34x.
                gst = std::to_string(f.gst).substr(0, 5);
                gstRatio = std::to_string(f.gst / f.interpolate).substr(0, 4) + "x";
            }
            std::printf("%4dx%-5d %-7s %8.3f %8.3f %8.3f %8.3f %8s   %7.2f %7.2f %7s\n", size.width, size.height,
                layout.name, f.copy, f.repeat, f.interpolate, f.sharpen, gst.c_str(), copyRatio, sharpenRatio,
                gstRatio.c_str());
            if (!goalSize)
                continue;
            worstCopyRatio = std::max(worstCopyRatio, copyRatio);
            worstSharpenRatio = std::max(worstSharpenRatio, sharpenRatio);
            if (ComparedWithGst(layout.subtype)) {
                // A comparison that could not run counts as failed.
                const double ratio = f.gst > 0 ? f.gst / f.interpolate : 0;
                // The first ratio replaces the -1, later ones can only lower it: 2.1 followed by
                // 1.7 leaves 1.7. A failed comparison enters as 0 and so brings the goal down to
                // FAIL.
                worstGstRatio = worstGstRatio < 0 ? ratio : std::min(worstGstRatio, ratio);
            }
        }
    }
    std::printf("\nGoals at 1920x1080, worst layout: GStreamer linear over interpolation (BGRx, BGR), "
                "interpolation and sharpen level 2 over a plain copy (all layouts).\n");
    PrintGoal("kernel-vs-gst-1080", worstGstRatio, true, 1.5);
    PrintGoal("kernel-vs-copy-1080", worstCopyRatio, false, 1.5);
    PrintGoal("sharpen-vs-copy-1080", worstSharpenRatio, false, 4);
    // The exit code is 0 even when a goal fails; a script has to read the GOAL lines.
    return 0;
}
