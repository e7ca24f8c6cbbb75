// GES first: see the header.
#include <ges/ges.h>

#include "graph/timeline/ges_timeline.h"

#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "res/strings.h"

#include <QUrl>

#include <vector>

namespace {

constexpr GstClockTime kNanosecondsPerUnit = 100;

GstClockTime ToClockTime(REFERENCE_TIME time)
{
    return GstClockTime(time) * kNanosecondsPerUnit;
}

void InitializeEditingServices()
{
    static const bool initialised = ges_init();
    if (!initialised)
        ThrowComException(E_FAIL);
}

GESTrack* NewTrack(const XtlGroup& group)
{
    if (group.type == XtlGroup::Type::Audio) {
        GESTrack* track = GES_TRACK(ges_audio_track_new());
        GstCaps* restriction = gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, group.samplingRate, nullptr);
        ges_track_set_restriction_caps(track, restriction);
        gst_caps_unref(restriction);
        return track;
    }
    GESTrack* track = GES_TRACK(ges_video_track_new());
    gint numerator = 0;
    gint denominator = 1;
    gst_util_double_to_fraction(group.frameRate, &numerator, &denominator);
    GstCaps* restriction = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, group.width, "height", G_TYPE_INT,
                                               group.height, "framerate", GST_TYPE_FRACTION, numerator, denominator, nullptr);
    ges_track_set_restriction_caps(track, restriction);
    gst_caps_unref(restriction);
    return track;
}

// The tracks of a group in drawing order, composites opened up: the first lies lowest.
void CollectTracks(const std::vector<XtlLayer>& layers, std::vector<const XtlLayer*>& tracks)
{
    for (const XtlLayer& layer : layers) {
        if (layer.kind == XtlLayer::Kind::Track)
            tracks.push_back(&layer);
        else
            CollectTracks(layer.layers, tracks);
    }
}

class TimelineBuilder {
public:
    explicit TimelineBuilder(GESTimeline* timeline) : m_timeline(timeline) { }

    void AddGroup(const XtlGroup& group)
    {
        ges_timeline_add_track(m_timeline, NewTrack(group));
        std::vector<const XtlLayer*> tracks;
        CollectTracks(group.layers, tracks);
        const GESTrackType kind = group.type == XtlGroup::Type::Audio ? GES_TRACK_TYPE_AUDIO : GES_TRACK_TYPE_VIDEO;
        // GES draws layer 0 on top, the file draws its last track on top. A layer is filled
        // before it joins the timeline: each clip added to a layer in a timeline costs time in
        // proportion to the clips already there (their priorities and track elements are
        // updated), so that many clips took minutes; outside a timeline the cost is small.
        for (auto track = tracks.rbegin(); track != tracks.rend(); ++track) {
            // Held by an owner: a clip that cannot be added throws out of this loop.
            const auto layer = GstPtr<GESLayer>::Adopt(ges_layer_new());
            g_object_set(layer.Get(), "priority", m_layers++, nullptr);
            for (const XtlClip& clip : (*track)->clips)
                AddClip(layer.Get(), clip, kind);
            if (!ges_timeline_add_layer(m_timeline, layer.Get()))
                ThrowComException(E_OUTOFMEMORY);
        }
    }

    int ClipCount() const { return m_clips; }

private:
    void AddClip(GESLayer* layer, const XtlClip& clip, GESTrackType kind)
    {
        const QByteArray uri = QUrl::fromLocalFile(clip.src).toEncoded();
        GError* error = nullptr;
        GESUriClipAsset* asset = ges_uri_clip_asset_request_sync(uri.constData(), &error);
        if (!asset) {
            const QString reason = QString::fromUtf8(error ? error->message : "");
            g_clear_error(&error);
            ThrowComException(VFW_E_CANNOT_RENDER, LoadString(IDS_XTL_SOURCE_UNPLAYABLE).arg(clip.src, reason));
        }
        const GstClockTime mediaDuration = ges_uri_clip_asset_get_duration(asset);
        // A source without a single frame (a still picture has no duration of its own) would
        // leave the graph waiting for its first frame until the opening gives up.
        if (mediaDuration == 0 || (!GST_CLOCK_TIME_IS_VALID(mediaDuration) && !ges_uri_clip_asset_is_image(asset))) {
            gst_object_unref(asset);
            ThrowComException(VFW_E_CANNOT_RENDER,
                              LoadString(IDS_XTL_SOURCE_UNPLAYABLE).arg(clip.src, LoadString(IDS_XTL_SOURCE_EMPTY)));
        }
        const GstClockTime inPoint = ToClockTime(clip.mediaStart);
        GstClockTime duration = clip.stop >= 0 ? ToClockTime(clip.stop - clip.start) : GST_CLOCK_TIME_NONE;
        if (!GST_CLOCK_TIME_IS_VALID(duration))
            duration = mediaDuration > inPoint ? mediaDuration - inPoint : 0;
        GESClip* added = ges_layer_add_asset(layer, GES_ASSET(asset), ToClockTime(clip.start), inPoint, duration, kind);
        gst_object_unref(asset);
        if (!added)
            ThrowComException(VFW_E_CANNOT_RENDER, LoadString(IDS_XTL_SOURCE_UNPLAYABLE).arg(clip.src, QString()));
        if (kind == GES_TRACK_TYPE_VIDEO)
            SetSpeed(added, clip);
        ++m_clips;
    }

    // A media span longer or shorter than the clip's span plays the source faster or slower.
    // Where GES cannot change the speed, the clip plays at normal speed.
    static void SetSpeed(GESClip* clip, const XtlClip& source)
    {
        if (source.mediaStop < 0 || source.stop < 0)
            return;
        const double speed = double(source.mediaStop - source.mediaStart) / double(source.stop - source.start);
        if (qFuzzyCompare(speed, 1.0))
            return;
        const QByteArray description = "videorate rate=" + QByteArray::number(speed, 'f', 6);
        GESEffect* effect = ges_effect_new(description.constData());
        if (effect && !ges_clip_add_top_effect(clip, GES_BASE_EFFECT(effect), 0, nullptr))
            gst_object_unref(effect);
    }

    GESTimeline* m_timeline;
    guint m_layers = 0;
    int m_clips = 0;
};

} // namespace

GstPtr<GESTimeline> BuildGesTimeline(const XtlTimeline& timeline)
{
    InitializeEditingServices();
    auto built = GstPtr<GESTimeline>::Adopt(ges_timeline_new());
    // Every change is made by the builder; the timeline must not move clips on its own.
    ges_timeline_set_auto_transition(built.Get(), FALSE);
    TimelineBuilder builder(built.Get());
    for (const XtlGroup& group : timeline.groups)
        builder.AddGroup(group);
    if (builder.ClipCount() == 0)
        ThrowComException(VFW_E_INVALID_FILE_FORMAT, LoadString(IDS_XTL_NOTHING_TO_PLAY));
    ges_timeline_commit_sync(built.Get());
    return built;
}
