// Building a timeline of the most clips a timeline file may hold into an editing-services
// timeline (and taking it down again), beside the peer: the same clips added one by one to
// a layer that is already in the timeline. The editing services' own cost grows with the
// square of the clips either way (each clip is checked against those before it): the figure
// for a quarter of the clips shows how much.

// GES first: its GIO headers clash with Qt's keywords.
#include <ges/ges.h>

#include "bench/bench_support.h"
#include "graph/timeline/ges_timeline.h"
#include "graph/timeline/xtl_limits.h"
#include "platform/errors/exception.h"
#include "platform/media/media_runtime.h"
#include "tests/graph/test_media.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr REFERENCE_TIME kClipLength = 400'000; // ten frames at 25 a second

XtlTimeline ClipsInARow(const QString& source, int clips)
{
    XtlLayer track;
    for (int i = 0; i < clips; ++i) {
        XtlClip clip;
        clip.src = source;
        clip.start = i * kClipLength;
        clip.stop = clip.start + kClipLength;
        track.clips.push_back(clip);
    }
    XtlGroup group;
    group.frameRate = 25;
    group.layers.push_back(track);
    XtlTimeline timeline;
    timeline.groups.push_back(group);
    return timeline;
}

double BuildSeconds(const XtlTimeline& timeline)
{
    QElapsedTimer timer;
    timer.start();
    BuildGesTimeline(timeline);
    return timer.nsecsElapsed() / 1e9;
}

// The peer: each clip goes into a layer that already lies in the timeline.
double PeerSeconds(const QString& source, int clips)
{
    QElapsedTimer timer;
    timer.start();
    GESTimeline* timeline = ges_timeline_new();
    ges_timeline_set_auto_transition(timeline, FALSE);
    ges_timeline_add_track(timeline, GES_TRACK(ges_video_track_new()));
    GESLayer* layer = ges_timeline_append_layer(timeline);
    const QByteArray uri = "file://" + source.toUtf8();
    GESUriClipAsset* asset = ges_uri_clip_asset_request_sync(uri.constData(), nullptr);
    for (int i = 0; i < clips; ++i)
        ges_layer_add_asset(layer, GES_ASSET(asset), GstClockTime(i) * kClipLength * 100, 0, kClipLength * 100, GES_TRACK_TYPE_VIDEO);
    gst_object_unref(asset);
    gst_object_unref(timeline);
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (!InitializeBenchRuntime())
        return 1;
    ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
    request.audio = false;
    const QString source = TestClip(request);
    const XtlTimeline quarter = ClipsInARow(source, kMostTimelineClips / 4);
    const XtlTimeline most = ClipsInARow(source, kMostTimelineClips);
    try {
        BuildGesTimeline(quarter); // the source's figures are asked once, then cached
        std::vector<double> quarterSeconds;
        std::vector<double> mostSeconds;
        std::vector<double> peerSeconds;
        for (int run = 0; run < kRuns; ++run) {
            quarterSeconds.push_back(BuildSeconds(quarter));
            mostSeconds.push_back(BuildSeconds(most));
            peerSeconds.push_back(PeerSeconds(source, kMostTimelineClips));
            std::printf("run %d: %d clips %.2f s, %d clips %.2f s, peer %.2f s\n", run + 1, kMostTimelineClips / 4,
                        quarterSeconds.back(), kMostTimelineClips, mostSeconds.back(), peerSeconds.back());
        }
        const double built = Median(mostSeconds);
        const double ratio = built / Median(peerSeconds);
        std::printf("growth for four times the clips: %.1f\n", built / Median(quarterSeconds));
        // Opening waits 20 s for the first frame after the build; the build takes at most half.
        std::printf("GOAL timeline-build-%d-s %.2f <= 10 %s\n", kMostTimelineClips, built, built <= 10 ? "PASS" : "FAIL");
        std::printf("GOAL timeline-build-vs-filling-in-timeline %.2f <= 0.7 %s\n", ratio, ratio <= 0.7 ? "PASS" : "FAIL");
    } catch (const CException& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
