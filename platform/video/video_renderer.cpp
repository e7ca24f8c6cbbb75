#include "platform/video/video_renderer.h"

#include "platform/video/frame_cache.h"

#include <gst/video/gstvideopool.h>
#include <gst/video/gstvideosink.h>
#include <gst/video/video.h>

#include <mutex>
#include <utility>

namespace {

struct BrantlowVideoRenderer {
    GstVideoSink parent;
    // Guarded by `mutex`: shared between the streaming thread and the callers.
    GMutex mutex;
    GCond frameShown;
    GstSample* lastSample;
    GstSample* delivered; // the stream's last frame; lastSample unless a kept one is shown
    std::uint64_t frameCount;
    std::uint64_t interrupts; // ends the waits for a frame that began before it changed
    GstClockTime pendingDrop; // takes effect with the flush of the seek it belongs to
    bool pendingKeepDropped;
    bool keepDropped; // the frames dropped go into the cache
    GstClockTime dropTarget; // of the seek whose flushes carry dropSeqnum
    guint32 dropSeqnum;
    GstClockTime dropUntil; // cleared by the first frame that is not dropped
    FrameGrid pendingGrid;
    FrameGrid grid; // where the frames of the seek that drops start; none where not certain
    // While dropping: the latest frame that starts at or before the target. Whether it
    // covers the target only the next frame's start (or the end of the stream) tells.
    GstBuffer* held;
    // The frame being let go because the one after it came, and where that one starts.
    GstBuffer* released;
    GstClockTime releasedNext;
    GstClockTime shownNext; // of the frame shown; NONE where not known
    GstClockTime deliveredNext; // of the stream's last frame
    // The frame delivered last, waiting for the next one's stamp to say where it ends before
    // it goes into the cache: its nominal length may reach into the next frame's time.
    GstSample* unendedSample;
    GstClockTime unendedStart;
    GstCaps* caps;
    GstVideoInfo info;
    CFrameCache* cache; // frames that came, shown or dropped
};

struct BrantlowVideoRendererClass {
    GstVideoSinkClass parent_class;
};

GType g_rendererType = 0;
GstVideoSinkClass* g_parentClass = nullptr;

BrantlowVideoRenderer* Cast(gpointer object) { return reinterpret_cast<BrantlowVideoRenderer*>(object); }

// The layouts the window draws without conversion: the decoders' usual ones and everything
// the deinterlace element delivers; anything else gets a colour converter in front when the
// graph is built.
constexpr const char* kSinkCaps = "video/x-raw, format=(string){ I420, YV12, NV12, Y42B, Y444, Y41B, YUY2, UYVY, BGRx, RGBx, "
                                  "BGRA, RGBA, BGR, RGB, RGB16, RGB15 }, "
                                  "width=(int)[ 1, 32767 ], height=(int)[ 1, 32767 ], framerate=(fraction)[ 0/1, 2147483647/1 ]";

GstStaticPadTemplate g_sinkTemplate = GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(kSinkCaps));

// How far a double-rate field's times may lie from the halves of its frame on the grid: the
// deinterlacer halves the decoder's nominal length, which is rounded to nanoseconds.
constexpr GstClockTime kFieldRounding = 2;

GST_DEBUG_CATEGORY_STATIC(rendererDebug);
#define GST_CAT_DEFAULT rendererDebug

GstClockTime StreamTime(BrantlowVideoRenderer* self, GstClockTime timestamp)
{
    GstBaseSink* sink = GST_BASE_SINK(self);
    GST_OBJECT_LOCK(sink);
    const GstClockTime time = gst_segment_to_stream_time(&sink->segment, GST_FORMAT_TIME, timestamp);
    GST_OBJECT_UNLOCK(sink);
    // A program stream read from its start opens with a segment time a tick below 0, which
    // the unsigned arithmetic turns into hours: its first picture starts at 0.
    return time != GST_CLOCK_TIME_NONE && gint64(time) < 0 ? 0 : time;
}

// Lets the held frame go on to the renderer, from the streaming thread that holds the pad's
// stream lock; `next` is where the frame after it starts. A paused renderer prerolls it and
// keeps the thread here until it plays or is flushed.
GstFlowReturn ReleaseHeld(BrantlowVideoRenderer* self, GstPad* pad, GstClockTime next)
{
    g_mutex_lock(&self->mutex);
    GstBuffer* held = std::exchange(self->held, nullptr);
    if (held)
        self->dropUntil = GST_CLOCK_TIME_NONE;
    self->released = held;
    self->releasedNext = next;
    g_mutex_unlock(&self->mutex);
    const GstFlowReturn flow = held ? gst_pad_chain(pad, held) : GST_FLOW_OK;
    // Buffers come again from their pool: only the one being let go may match.
    g_mutex_lock(&self->mutex);
    self->released = nullptr;
    g_mutex_unlock(&self->mutex);
    return flow;
}

bool EndsTheHeldFrame(GstEvent* event)
{
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_EOS:
    case GST_EVENT_SEGMENT_DONE:
    case GST_EVENT_STREAM_GROUP_DONE:
    case GST_EVENT_SEGMENT:
    case GST_EVENT_CAPS:
    case GST_EVENT_STREAM_START:
        return true;
    default:
        return false;
    }
}

// The decoder's length of a frame: its nominal one, which stamps need not keep to.
GstClockTime FrameDuration(BrantlowVideoRenderer* self, GstBuffer* buffer)
{
    if (GST_BUFFER_DURATION_IS_VALID(buffer))
        return GST_BUFFER_DURATION(buffer);
    if (self->info.fps_n > 0)
        return gst_util_uint64_scale_int(GST_SECOND, self->info.fps_d, self->info.fps_n);
    return 0;
}

// The last frame of the stream lasts as long as the decoder says.
void KeepLastFrame(BrantlowVideoRenderer* self)
{
    g_mutex_lock(&self->mutex);
    GstSample* last = std::exchange(self->unendedSample, nullptr);
    const GstClockTime start = self->unendedStart;
    g_mutex_unlock(&self->mutex);
    if (!last)
        return;
    self->cache->Insert(last, start, FrameDuration(self, gst_sample_get_buffer(last)));
    gst_sample_unref(last);
}

// A flush parts the frame delivered last from the next one.
void ForgetUnended(BrantlowVideoRenderer* self)
{
    g_mutex_lock(&self->mutex);
    GstSample* unended = std::exchange(self->unendedSample, nullptr);
    g_mutex_unlock(&self->mutex);
    if (unended)
        gst_sample_unref(unended);
}

void ForgetHeld(BrantlowVideoRenderer* self)
{
    g_mutex_lock(&self->mutex);
    GstBuffer* held = std::exchange(self->held, nullptr);
    g_mutex_unlock(&self->mutex);
    if (held)
        gst_buffer_unref(held);
}

// The frame that covers the target is the latest that starts at or before it, by the stamps:
// decoders give frames their nominal length, which containers with millisecond stamps or a
// variable rate do not keep to. So each such frame is held until the next one shows whether
// it starts past the target, or the stream ends.
// A decoder cuts the frame that straddles an accurate seek's start to begin there; kept, it
// would answer for a start that is not its own.
bool IsCut(BrantlowVideoRenderer* self, GstBuffer* buffer)
{
    GstBaseSink* sink = GST_BASE_SINK(self);
    GST_OBJECT_LOCK(sink);
    const bool atSegmentStart = GST_BUFFER_PTS(buffer) == sink->segment.start;
    GST_OBJECT_UNLOCK(sink);
    if (!atSegmentStart)
        return false;
    g_mutex_lock(&self->mutex);
    const GstClockTime whole = self->info.fps_n > 0 ? gst_util_uint64_scale_int(GST_SECOND, self->info.fps_d, self->info.fps_n) : 0;
    g_mutex_unlock(&self->mutex);
    return whole == 0 || (GST_BUFFER_DURATION_IS_VALID(buffer) && GST_BUFFER_DURATION(buffer) < whole);
}

void KeepFrame(BrantlowVideoRenderer* self, GstBuffer* buffer, GstClockTime start, GstClockTime duration)
{
    if (!self->cache->IsEnabled() || IsCut(self, buffer))
        return;
    GstBaseSink* sink = GST_BASE_SINK(self);
    g_mutex_lock(&self->mutex);
    GstCaps* caps = self->caps ? gst_caps_ref(self->caps) : nullptr;
    g_mutex_unlock(&self->mutex);
    GST_OBJECT_LOCK(sink);
    GstSample* sample = gst_sample_new(buffer, caps, &sink->segment, nullptr);
    GST_OBJECT_UNLOCK(sink);
    if (caps)
        gst_caps_unref(caps);
    self->cache->Insert(sample, start, duration);
    gst_sample_unref(sample);
}

// The held frame the end of the stream (or of its group of streams) lets go is the last one,
// and it lasts as long as the decoder says. It is kept before it goes on: a paused renderer
// prerolls it and keeps the streaming thread there until the next seek flushes it, so that
// the end itself never passes.
void KeepHeldAsLast(BrantlowVideoRenderer* self)
{
    g_mutex_lock(&self->mutex);
    GstBuffer* held = self->held ? gst_buffer_ref(self->held) : nullptr;
    const bool keep = self->keepDropped;
    g_mutex_unlock(&self->mutex);
    if (!held)
        return;
    const GstClockTime start = StreamTime(self, GST_BUFFER_PTS(held));
    const GstClockTime duration = FrameDuration(self, held);
    if (keep && start != GST_CLOCK_TIME_NONE)
        KeepFrame(self, held, start, duration);
    gst_buffer_unref(held);
}

// Where the next frame starts after the picture that starts at `start`, where the grid tells
// for certain: the picture is a frame on the grid, or the second field of one at double rate.
// A first field's second comes only once the graph plays: while paused the next picture is the
// next frame's.
GstClockTime NextFrameOnGrid(const FrameGrid& grid, GstBuffer* buffer, GstClockTime start)
{
    if (!grid.IsKnown() || start < grid.origin)
        return GST_CLOCK_TIME_NONE;
    const std::uint64_t index = FrameGridIndex(grid, start);
    const GstClockTime frameStart = FrameGridStart(grid, index);
    const GstClockTime frameNext = FrameGridStart(grid, index + 1);
    if (start == frameStart)
        return frameNext;
    // Half a frame in, ending where the next frame starts, within the rounding of the halves.
    if (!GST_BUFFER_DURATION_IS_VALID(buffer))
        return GST_CLOCK_TIME_NONE;
    const auto near = [](GstClockTime a, GstClockTime b) { return (a > b ? a - b : b - a) <= kFieldRounding; };
    const bool secondField = near(start, frameStart + (frameNext - frameStart) / 2) && near(start + GST_BUFFER_DURATION(buffer), frameNext);
    return secondField ? frameNext : GST_CLOCK_TIME_NONE;
}

GstPadProbeReturn DropEarlyFrames(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    BrantlowVideoRenderer* self = Cast(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_FLUSH) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
            // A pipeline hands a seek to each of its sinks, and a demuxer may act on every copy:
            // the flushes of one seek, which share its sequence number, can come after frames of
            // the first flush have passed, and each must drop the early frames again. The
            // flush of any other seek ends the dropping.
            const guint32 seqnum = gst_event_get_seqnum(event);
            g_mutex_lock(&self->mutex);
            if (self->pendingDrop != GST_CLOCK_TIME_NONE) {
                self->dropTarget = std::exchange(self->pendingDrop, GST_CLOCK_TIME_NONE);
                self->keepDropped = self->pendingKeepDropped;
                self->grid = self->pendingGrid;
                self->dropSeqnum = seqnum;
            } else if (seqnum != self->dropSeqnum) {
                self->dropTarget = GST_CLOCK_TIME_NONE;
            }
            self->dropUntil = self->dropTarget;
            g_mutex_unlock(&self->mutex);
        }
        ForgetHeld(self);
        ForgetUnended(self);
        return GST_PAD_PROBE_OK;
    }
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        // The end of the stream (or of its segment, or its format) ends the held frame too;
        // tags and the like between frames do not.
        const GstEventType type = GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info));
        if (type == GST_EVENT_EOS || type == GST_EVENT_STREAM_GROUP_DONE)
            KeepHeldAsLast(self);
        if (EndsTheHeldFrame(GST_PAD_PROBE_INFO_EVENT(info)))
            ReleaseHeld(self, pad, GST_CLOCK_TIME_NONE);
        if (type == GST_EVENT_EOS)
            KeepLastFrame(self);
        return GST_PAD_PROBE_OK;
    }
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    g_mutex_lock(&self->mutex);
    const GstClockTime dropUntil = self->dropUntil;
    g_mutex_unlock(&self->mutex);
    if (dropUntil == GST_CLOCK_TIME_NONE)
        return GST_PAD_PROBE_OK;

    const GstClockTime start = GST_BUFFER_PTS_IS_VALID(buffer) ? StreamTime(self, GST_BUFFER_PTS(buffer)) : GST_CLOCK_TIME_NONE;
    if (start != GST_CLOCK_TIME_NONE && start <= dropUntil) {
        g_mutex_lock(&self->mutex);
        const FrameGrid grid = self->grid;
        GstBuffer* earlier = std::exchange(self->held, gst_buffer_ref(buffer));
        const bool keep = self->keepDropped;
        g_mutex_unlock(&self->mutex);
        if (earlier) {
            // Not shown, but kept: a seek back from the frame it drops for comes this way
            // again. It lasts until this one starts.
            const GstClockTime earlierStart = StreamTime(self, GST_BUFFER_PTS(earlier));
            if (keep && earlierStart != GST_CLOCK_TIME_NONE && earlierStart < start)
                KeepFrame(self, earlier, earlierStart, start - earlierStart);
            gst_buffer_unref(earlier);
        }
        // A frame that starts at the target covers it, as in a seek to the first frame, and so
        // does one whose next frame starts past it by the grid. It goes on at once: paused, the
        // renderer prerolls it with the streaming thread inside its push, as on opening, and
        // a deinterlacer makes that frame's second field once the graph plays.
        const GstClockTime next = NextFrameOnGrid(grid, buffer, start);
        if (start != dropUntil && (next == GST_CLOCK_TIME_NONE || next <= dropUntil)) {
            GST_LOG_OBJECT(self, "holds the frame at %" GST_TIME_FORMAT " back until one past %" GST_TIME_FORMAT, GST_TIME_ARGS(start), GST_TIME_ARGS(dropUntil));
            return GST_PAD_PROBE_DROP;
        }
        const GstFlowReturn flow = ReleaseHeld(self, pad, next);
        gst_buffer_unref(buffer);
        GST_PAD_PROBE_INFO_FLOW_RETURN(info) = flow;
        return GST_PAD_PROBE_HANDLED;
    }
    g_mutex_lock(&self->mutex);
    self->dropUntil = GST_CLOCK_TIME_NONE;
    g_mutex_unlock(&self->mutex);
    const GstFlowReturn flow = ReleaseHeld(self, pad, start);
    if (flow == GST_FLOW_OK)
        return GST_PAD_PROBE_OK;
    // Flushed while the held frame waited in the renderer: this one goes too.
    gst_buffer_unref(buffer);
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = flow;
    return GST_PAD_PROBE_HANDLED;
}

gboolean SetCaps(GstBaseSink* sink, GstCaps* caps)
{
    BrantlowVideoRenderer* self = Cast(sink);
    GstVideoInfo info;
    GST_DEBUG_OBJECT(self, "caps %" GST_PTR_FORMAT, static_cast<gpointer>(caps));
    if (!gst_video_info_from_caps(&info, caps))
        return FALSE;
    g_mutex_lock(&self->mutex);
    const bool sizeChanged = info.width != self->info.width || info.height != self->info.height;
    self->info = info;
    gst_caps_replace(&self->caps, caps);
    g_mutex_unlock(&self->mutex);
    if (sizeChanged) {
        // The graph's native-size event; the wrapper reads it from the bus.
        GstStructure* size = gst_structure_new("video-size", "width", G_TYPE_INT, info.width, "height", G_TYPE_INT, info.height, nullptr);
        gst_element_post_message(GST_ELEMENT(sink), gst_message_new_element(GST_OBJECT(sink), size));
    }
    return TRUE;
}

// The window reads frames through their video meta. Offering a video pool as well lets a
// decoder that needs padded frames (ffmpeg's) decode straight into buffers it can hand over,
// instead of copying every frame into a plain one.
gboolean ProposeAllocation(GstBaseSink*, GstQuery* query)
{
    gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
    GstCaps* caps = nullptr;
    gboolean needPool = FALSE;
    gst_query_parse_allocation(query, &caps, &needPool);
    GstVideoInfo info;
    if (!needPool || !caps || !gst_video_info_from_caps(&info, caps))
        return TRUE;
    GstBufferPool* pool = gst_video_buffer_pool_new();
    GstStructure* config = gst_buffer_pool_get_config(pool);
    gst_buffer_pool_config_set_params(config, caps, guint(info.size), 0, 0);
    gst_buffer_pool_config_add_option(config, GST_BUFFER_POOL_OPTION_VIDEO_META);
    if (gst_buffer_pool_set_config(pool, config))
        gst_query_add_allocation_pool(query, pool, guint(info.size), 0, 0);
    gst_object_unref(pool);
    return TRUE;
}

// Makes `sample` the frame shown; the caller holds the mutex.
void Show(BrantlowVideoRenderer* self, GstSample* sample)
{
    if (self->lastSample)
        gst_sample_unref(self->lastSample);
    self->lastSample = gst_sample_ref(sample);
    ++self->frameCount;
    g_cond_broadcast(&self->frameShown);
}

// Caches the frame delivered before `sample`, now that its end is known, and `sample` itself
// once its own end is.
void KeepDelivered(BrantlowVideoRenderer* self, GstSample* sample, GstClockTime start)
{
    g_mutex_lock(&self->mutex);
    GstSample* previous = std::exchange(self->unendedSample, nullptr);
    const GstClockTime previousStart = self->unendedStart;
    const GstClockTime next = self->shownNext;
    g_mutex_unlock(&self->mutex);
    if (previous) {
        if (previousStart < start)
            self->cache->Insert(previous, previousStart, start - previousStart);
        gst_sample_unref(previous);
    }
    if (!self->cache->IsEnabled() || IsCut(self, gst_sample_get_buffer(sample)))
        return;
    if (next != GST_CLOCK_TIME_NONE && next > start) {
        self->cache->Insert(sample, start, next - start);
        return;
    }
    g_mutex_lock(&self->mutex);
    self->unendedSample = gst_sample_ref(sample);
    self->unendedStart = start;
    g_mutex_unlock(&self->mutex);
}

GstFlowReturn ShowFrame(GstVideoSink* videoSink, GstBuffer* buffer)
{
    BrantlowVideoRenderer* self = Cast(videoSink);
    GST_LOG_OBJECT(self, "shows the frame at %" GST_TIME_FORMAT, GST_TIME_ARGS(GST_BUFFER_PTS(buffer)));
    const GstClockTime start = GST_BUFFER_PTS_IS_VALID(buffer) ? StreamTime(self, GST_BUFFER_PTS(buffer)) : GST_CLOCK_TIME_NONE;
    g_mutex_lock(&self->mutex);
    GstSample* sample = gst_sample_new(buffer, self->caps, &GST_BASE_SINK(self)->segment, nullptr);
    self->shownNext = buffer == self->released ? self->releasedNext : GST_CLOCK_TIME_NONE;
    self->deliveredNext = self->shownNext;
    Show(self, sample);
    if (self->delivered)
        gst_sample_unref(self->delivered);
    self->delivered = sample;
    g_mutex_unlock(&self->mutex);
    if (start != GST_CLOCK_TIME_NONE) {
        self->cache->SetFocus(start);
        KeepDelivered(self, sample, start);
    }
    return GST_FLOW_OK;
}

void Finalize(GObject* object)
{
    BrantlowVideoRenderer* self = Cast(object);
    if (self->lastSample)
        gst_sample_unref(self->lastSample);
    if (self->held)
        gst_buffer_unref(self->held);
    if (self->delivered)
        gst_sample_unref(self->delivered);
    if (self->unendedSample)
        gst_sample_unref(self->unendedSample);
    delete self->cache;
    gst_caps_replace(&self->caps, nullptr);
    g_mutex_clear(&self->mutex);
    g_cond_clear(&self->frameShown);
    G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

void ClassInit(gpointer klass, gpointer)
{
    g_parentClass = static_cast<GstVideoSinkClass*>(g_type_class_peek_parent(klass));
    GST_DEBUG_CATEGORY_INIT(rendererDebug, "brantlow-renderer", 0, "the player's video renderer");
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(elementClass, &g_sinkTemplate);
    gst_element_class_set_static_metadata(elementClass, "Brantlow video renderer", "Sink/Video",
        "Keeps the frame to show for the player's video window", "Brantlow Vuzu");
    GST_BASE_SINK_CLASS(klass)->set_caps = SetCaps;
    GST_BASE_SINK_CLASS(klass)->propose_allocation = ProposeAllocation;
    GST_VIDEO_SINK_CLASS(klass)->show_frame = ShowFrame;
}

void InstanceInit(GTypeInstance* instance, gpointer)
{
    BrantlowVideoRenderer* self = Cast(instance);
    g_mutex_init(&self->mutex);
    g_cond_init(&self->frameShown);
    self->lastSample = nullptr;
    self->delivered = nullptr;
    self->frameCount = 0;
    self->interrupts = 0;
    self->pendingDrop = GST_CLOCK_TIME_NONE;
    self->pendingKeepDropped = true;
    self->keepDropped = true;
    self->dropTarget = GST_CLOCK_TIME_NONE;
    self->dropSeqnum = GST_SEQNUM_INVALID;
    self->dropUntil = GST_CLOCK_TIME_NONE;
    self->pendingGrid = FrameGrid();
    self->grid = FrameGrid();
    self->held = nullptr;
    self->released = nullptr;
    self->releasedNext = GST_CLOCK_TIME_NONE;
    self->shownNext = GST_CLOCK_TIME_NONE;
    self->deliveredNext = GST_CLOCK_TIME_NONE;
    self->unendedSample = nullptr;
    self->unendedStart = GST_CLOCK_TIME_NONE;
    self->caps = nullptr;
    gst_video_info_init(&self->info);
    self->cache = new CFrameCache;
    GstPad* pad = GST_BASE_SINK_PAD(self);
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM), DropEarlyFrames, self, nullptr);
}

gboolean PluginInit(GstPlugin* plugin)
{
    return gst_element_register(plugin, kVideoRendererFactory, GST_RANK_NONE, VideoRendererType());
}

} // namespace

GType VideoRendererType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_rendererType = g_type_register_static_simple(GST_TYPE_VIDEO_SINK, "BrantlowVideoRenderer",
            sizeof(BrantlowVideoRendererClass), ClassInit, sizeof(BrantlowVideoRenderer), InstanceInit, GTypeFlags(0));
    });
    return g_rendererType;
}

bool RegisterVideoRenderer()
{
    static const bool registered = gst_plugin_register_static(GST_VERSION_MAJOR, GST_VERSION_MINOR, "brantlowvideo",
        "The player's video renderer", PluginInit, "0.1", "LGPL", "brantlow", "Brantlow Vuzu", "https://localhost/");
    return registered;
}

bool IsVideoRenderer(GstElement* element)
{
    return element && G_TYPE_CHECK_INSTANCE_TYPE(element, VideoRendererType());
}

GstSample* VideoRendererLastSample(GstElement* renderer)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    g_mutex_lock(&self->mutex);
    GstSample* sample = self->lastSample ? gst_sample_ref(self->lastSample) : nullptr;
    g_mutex_unlock(&self->mutex);
    return sample;
}

namespace {

// The times of `sample` (whose reference it takes); `next`, where known, is the next frame's
// stamp.
VideoFrameTimes TimesOf(GstSample* sample, GstClockTime next)
{
    VideoFrameTimes times;
    if (!sample)
        return times;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (buffer && segment && GST_BUFFER_PTS_IS_VALID(buffer)) {
        times.start = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        times.runningTime = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        times.duration = GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
    }
    gst_sample_unref(sample);
    if (times.start != GST_CLOCK_TIME_NONE)
        times.next = next != GST_CLOCK_TIME_NONE && next > times.start ? next : times.start + times.duration;
    return times;
}

} // namespace

VideoFrameTimes VideoRendererShownFrame(GstElement* renderer)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    g_mutex_lock(&self->mutex);
    GstSample* sample = self->lastSample ? gst_sample_ref(self->lastSample) : nullptr;
    const GstClockTime next = self->shownNext;
    g_mutex_unlock(&self->mutex);
    return TimesOf(sample, next);
}

VideoFrameTimes VideoRendererDeliveredFrame(GstElement* renderer)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    g_mutex_lock(&self->mutex);
    GstSample* sample = self->delivered ? gst_sample_ref(self->delivered) : nullptr;
    const GstClockTime next = self->deliveredNext;
    g_mutex_unlock(&self->mutex);
    return TimesOf(sample, next);
}

CFrameCache& VideoRendererFrameCache(GstElement* renderer) { return *Cast(renderer)->cache; }

bool VideoRendererShowSample(GstElement* renderer, GstSample* sample, GstClockTime next, std::uint64_t shownCount)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    g_mutex_lock(&self->mutex);
    const bool show = self->frameCount == shownCount;
    if (show) {
        Show(self, sample);
        self->shownNext = next;
    }
    g_mutex_unlock(&self->mutex);
    return show;
}

GstClockTime VideoRendererAverageFrameTime(GstElement* renderer)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    g_mutex_lock(&self->mutex);
    const GstClockTime frameTime = self->info.fps_n > 0 ? gst_util_uint64_scale_int(GST_SECOND, self->info.fps_d, self->info.fps_n) : 0;
    g_mutex_unlock(&self->mutex);
    return frameTime;
}

std::uint64_t VideoRendererFrameCount(GstElement* renderer)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    g_mutex_lock(&self->mutex);
    const std::uint64_t count = self->frameCount;
    g_mutex_unlock(&self->mutex);
    return count;
}

bool VideoRendererWaitForFrame(GstElement* renderer, std::uint64_t count, int timeoutMs)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * G_TIME_SPAN_MILLISECOND;
    g_mutex_lock(&self->mutex);
    const std::uint64_t interrupts = self->interrupts;
    bool waiting = true;
    while (self->frameCount <= count && self->interrupts == interrupts && waiting)
        waiting = g_cond_wait_until(&self->frameShown, &self->mutex, deadline);
    const bool shown = self->frameCount > count;
    g_mutex_unlock(&self->mutex);
    return shown;
}

void VideoRendererInterruptWaits(GstElement* renderer)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    g_mutex_lock(&self->mutex);
    ++self->interrupts;
    g_cond_broadcast(&self->frameShown);
    g_mutex_unlock(&self->mutex);
}

void VideoRendererDropUntil(GstElement* renderer, GstClockTime streamTime, bool keepDropped, const FrameGrid& grid)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    GST_DEBUG_OBJECT(self, "drops the frames before %" GST_TIME_FORMAT " after the next flush", GST_TIME_ARGS(streamTime));
    g_mutex_lock(&self->mutex);
    self->pendingDrop = streamTime;
    self->pendingKeepDropped = keepDropped;
    self->pendingGrid = grid;
    g_mutex_unlock(&self->mutex);
}

bool VideoRendererKeepsOnTheWay(GstElement* renderer, GstClockTime streamTime)
{
    BrantlowVideoRenderer* self = Cast(renderer);
    g_mutex_lock(&self->mutex);
    const bool dropping = self->dropUntil != GST_CLOCK_TIME_NONE && self->keepDropped && streamTime <= self->dropUntil;
    g_mutex_unlock(&self->mutex);
    if (!dropping)
        return false;
    GstBaseSink* sink = GST_BASE_SINK(self);
    GST_OBJECT_LOCK(sink);
    const bool known = sink->segment.format == GST_FORMAT_TIME;
    const GstClockTime first = known ? gst_segment_to_stream_time(&sink->segment, GST_FORMAT_TIME, sink->segment.start) : GST_CLOCK_TIME_NONE;
    GST_OBJECT_UNLOCK(sink);
    return !known || (first != GST_CLOCK_TIME_NONE && first <= streamTime);
}
