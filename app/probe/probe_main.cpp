// vuzu-probe: a file's figures, or one of its frames as a picture, without a window.
//
//   vuzu-probe FILE
//   vuzu-probe FILE --grab SECONDS OUT.png [--deinterlace METHOD INTERPOLATION SHARPEN]

#include "deinterlace/deinterlace_ranges.h"
#include "engine/video_player.h"
#include "platform/errors/exception.h"
#include "platform/media/media_runtime.h"

#include <QApplication>
#include <QImage>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct ProbeRequest {
    QString file;
    std::optional<double> grabSeconds;
    QString picture;
    std::optional<std::array<int, 3>> deinterlace;
};

// Longer than any recording; its time in 100-ns units is far from overflowing.
constexpr double kLatestGrabSeconds = 1e7;

// A time from the start up to kLatestGrabSeconds; "nan", "inf" and negative times are none.
std::optional<double> GrabSeconds(const QString& text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !(seconds >= 0 && seconds <= kLatestGrabSeconds))
        return std::nullopt;
    return seconds;
}

std::optional<int> DeinterlaceValue(const QString& text, const DeinterlaceRange& range)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || !range.Contains(value))
        return std::nullopt;
    return value;
}

constexpr const char* kUsage
    = "usage: vuzu-probe FILE [--grab SECONDS OUT.png [--deinterlace METHOD INTERPOLATION SHARPEN]]\n";

std::optional<ProbeRequest> ParseArguments(const QStringList& arguments)
{
    ProbeRequest request;
    if (arguments.size() < 2)
        return std::nullopt;
    request.file = arguments[1];
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        if (arguments[i] == u"--grab" && i + 2 < arguments.size()) {
            request.grabSeconds = GrabSeconds(arguments[i + 1]);
            if (!request.grabSeconds)
                return std::nullopt;
            request.picture = arguments[i + 2];
            i += 2;
        } else if (arguments[i] == u"--deinterlace" && i + 3 < arguments.size()) {
            const std::optional<int> method = DeinterlaceValue(arguments[i + 1], kMethodRange);
            const std::optional<int> interpolation = DeinterlaceValue(arguments[i + 2], kInterpolationRange);
            const std::optional<int> sharpen = DeinterlaceValue(arguments[i + 3], kSharpenRange);
            if (!method || !interpolation || !sharpen)
                return std::nullopt;
            request.deinterlace = std::array { *method, *interpolation, *sharpen };
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    if (request.deinterlace && !request.grabSeconds)
        return std::nullopt;
    return request;
}

// The size is the shown frame's, upright and at its display aspect.
void PrintFigures(CVideoPlayer& player)
{
    const QImage frame = player.Graph().GrabShownFrame();
    std::printf("duration=%lld\nframetime=%lld\nwidth=%d\nheight=%d\n", static_cast<long long>(player.GetDuration()),
                static_cast<long long>(player.GetFrameTime()), frame.width(), frame.height());
    if (const std::optional<int> rotation = player.Graph().GetVideoRotation())
        std::printf("rotation=%d\n", *rotation);
}

// The frame the graph shows once the seek has settled, as the picture it is meant to be seen as.
bool GrabFrame(CVideoPlayer& player, double seconds, const QString& picture)
{
    // Rounded: a time written with seven decimals is the 100-ns unit it names.
    player.SeekTo(std::llround(seconds * 1e7), false);
    player.Graph().WaitForState();
    const QImage image = player.Graph().GrabShownFrame();
    return !image.isNull() && image.save(picture, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // Never shows a window: works without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::optional<ProbeRequest> request = ParseArguments(QApplication::arguments());
    if (!request) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    QString error;
    if (!InitializeMediaRuntime(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    CVideoPlayer player;
    player.StartMonitor(nullptr);
    int status = 0;
    try {
        if (request->deinterlace) {
            const auto [method, interpolation, sharpen] = *request->deinterlace;
            player.SetDeinterlaceSettings(method, interpolation, sharpen);
            player.SetDeinterlace(true);
        }
        player.Open(request->file);
        if (request->grabSeconds) {
            if (!GrabFrame(player, *request->grabSeconds, request->picture)) {
                std::fprintf(stderr, "no frame could be written to %s\n", qPrintable(request->picture));
                status = 1;
            }
        } else {
            PrintFigures(player);
        }
        player.Close();
    } catch (const CException& e) {
        QString text;
        e.GetErrorMessage(text, 1024);
        std::fprintf(stderr, "%s\n", qPrintable(text));
        status = 1;
    }
    player.StopMonitor();
    return status;
}
