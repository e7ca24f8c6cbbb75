#include "deinterlace/deinterlace_element.h"

#include "deinterlace/deinterlace_filter.h"
#include "deinterlace/video_caps.h"

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include <limits>
#include <mutex>
#include <utility>

namespace {

struct BrantlowDeInterlace {
    GstBaseTransform parent;
    CDeInterlaceFilter* filter;
    // Streaming thread only: the input frame whose outputs are being made, and the field of
    // the output made last.
    GstBuffer* frame;
    int field;
    // Streaming thread only: the pads' caps (held) and the method they were last found to
    // agree with, so that frames with nothing changed skip building and comparing caps.
    GstCaps* checkedInput;
    GstCaps* checkedOutput;
    int checkedMethod;
};

struct BrantlowDeInterlaceClass {
    GstBaseTransformClass parent_class;
};

GType g_elementType = 0;
GstBaseTransformClass* g_parentClass = nullptr;

GST_DEBUG_CATEGORY_STATIC(deinterlaceDebug);
#define GST_CAT_DEFAULT deinterlaceDebug

// The renderer keeps the frame it showed last, so with a single buffer the second field of a
// frame would wait for ever.
constexpr guint kMinOutputBuffers = 2;

BrantlowDeInterlace* Cast(gpointer object) { return reinterpret_cast<BrantlowDeInterlace*>(object); }

GstStaticPadTemplate g_sinkTemplate = GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(kDeInterlaceCaps));
GstStaticPadTemplate g_srcTemplate = GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(kDeInterlaceCaps));

constexpr REFERENCE_TIME ToReferenceTime(GstClockTime time) { return static_cast<REFERENCE_TIME>(time / 100); }

bool IsPlaying(GstElement* element)
{
    GST_OBJECT_LOCK(element);
    const bool playing = GST_STATE(element) == GST_STATE_PLAYING || GST_STATE_TARGET(element) == GST_STATE_PLAYING;
    GST_OBJECT_UNLOCK(element);
    return playing;
}

// The graph is asked to play before any of its elements, and sets its sink playing before
// this element: the sink then lets a first field delivered while paused go on, and the
// frame's second field belongs to the playback, not to the pause.
bool IsGraphPlaying(BrantlowDeInterlace* self)
{
    GstElement* top = GST_ELEMENT(gst_object_ref(self));
    while (GstObject* parent = gst_object_get_parent(GST_OBJECT(top))) {
        gst_object_unref(top);
        if (!GST_IS_ELEMENT(parent)) {
            gst_object_unref(parent);
            return IsPlaying(GST_ELEMENT(self));
        }
        top = GST_ELEMENT(parent);
    }
    const bool playing = IsPlaying(top) || IsPlaying(GST_ELEMENT(self));
    gst_object_unref(top);
    return playing;
}

void DropFrame(BrantlowDeInterlace* self)
{
    gst_buffer_replace(&self->frame, nullptr);
    self->field = 0;
}

// Whether out carries twice the frame rate of in.
bool IsDoubledRate(GstCaps* in, GstCaps* out)
{
    GstVideoInfo inInfo;
    GstVideoInfo outInfo;
    if (!gst_video_info_from_caps(&inInfo, in) || !gst_video_info_from_caps(&outInfo, out) || inInfo.fps_n <= 0)
        return false;
    int n = 0;
    int d = 1;
    return gst_util_fraction_multiply(inInfo.fps_n, inInfo.fps_d, 2, 1, &n, &d)
        && gst_util_fraction_compare(n, d, outInfo.fps_n, outInfo.fps_d) == 0;
}

bool AdoptOutputCaps(BrantlowDeInterlace* self, GstCaps* in, GstCaps* out)
{
    CMediaType inType;
    CMediaType outType;
    if (!MediaTypeFromCaps(in, &inType) || !MediaTypeFromCaps(out, &outType) || !IsSameVideoType(inType, outType))
        return false;
    self->filter->SetOutputType(outType, IsDoubledRate(in, out));
    return true;
}

void ForgetCheckedCaps(BrantlowDeInterlace* self)
{
    gst_caps_replace(&self->checkedInput, nullptr);
    gst_caps_replace(&self->checkedOutput, nullptr);
}

// Output caps follow the method in force: the first output after a switch of rate carries the
// new frame rate downstream.
bool FollowMethod(BrantlowDeInterlace* self, int method)
{
    GstBaseTransform* trans = GST_BASE_TRANSFORM(self);
    GstCaps* in = gst_pad_get_current_caps(GST_BASE_TRANSFORM_SINK_PAD(trans));
    if (!in)
        return false;
    GstCaps* current = gst_pad_get_current_caps(GST_BASE_TRANSFORM_SRC_PAD(trans));
    // Caps are immutable while shared, so the same objects mean the same caps.
    if (current && in == self->checkedInput && current == self->checkedOutput && method == self->checkedMethod) {
        gst_caps_unref(current);
        gst_caps_unref(in);
        return true;
    }
    GstCaps* wanted = OutputCapsFor(in, method);
    bool ok = true;
    if (!current || !gst_caps_is_equal(current, wanted)) {
        GST_DEBUG_OBJECT(self, "method %d: output %" GST_PTR_FORMAT, method, static_cast<gpointer>(wanted));
        ok = gst_base_transform_update_src_caps(trans, wanted) && AdoptOutputCaps(self, in, wanted);
        if (!ok)
            GST_WARNING_OBJECT(self, "downstream refused the output of method %d", method);
    }
    if (current)
        gst_caps_unref(current);
    gst_caps_unref(wanted);
    ForgetCheckedCaps(self);
    if (ok) {
        self->checkedInput = in;
        self->checkedOutput = gst_pad_get_current_caps(GST_BASE_TRANSFORM_SRC_PAD(trans));
        self->checkedMethod = method;
    } else {
        gst_caps_unref(in);
    }
    return ok;
}

// A double-rate output shows one half of the frame's time; a frame without a duration keeps
// its times whole.
void SplitTimes(GstBuffer* input, int field, GstBuffer* output)
{
    if (field == 0 || !GST_BUFFER_PTS_IS_VALID(input) || !GST_BUFFER_DURATION_IS_VALID(input)
        || GST_BUFFER_DURATION(input) == 0)
        return;
    const GstClockTime start = GST_BUFFER_PTS(input);
    const GstClockTime stop = start + GST_BUFFER_DURATION(input);
    const GstClockTime mid = start + GST_BUFFER_DURATION(input) / 2;
    const GstClockTime outStart = field == 1 ? start : mid;
    GST_BUFFER_PTS(output) = outStart;
    GST_BUFFER_DURATION(output) = field == 1 ? mid - start : stop - mid;
    if (GST_BUFFER_DTS_IS_VALID(input))
        GST_BUFFER_DTS(output) = GST_BUFFER_DTS(input) + (outStart - start);
}

FieldTimes TimesOf(GstBuffer* buffer)
{
    FieldTimes times;
    if (!GST_BUFFER_PTS_IS_VALID(buffer))
        return times;
    times.valid = true;
    times.start = ToReferenceTime(GST_BUFFER_PTS(buffer));
    times.stop = GST_BUFFER_DURATION_IS_VALID(buffer)
        ? ToReferenceTime(GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer))
        : times.start;
    return times;
}

// Builds the field of the frame being worked on into out. The base class allocates output
// buffers from a pool only for elements with this step.
GstFlowReturn Transform(GstBaseTransform* trans, GstBuffer* input, GstBuffer* out)
{
    BrantlowDeInterlace* self = Cast(trans);
    GstMapInfo src;
    GstMapInfo dst;
    if (!gst_buffer_map(input, &src, GST_MAP_READ)) {
        GST_ELEMENT_ERROR(self, STREAM, FAILED, ("Cannot read the video frame."), (nullptr));
        return GST_FLOW_ERROR;
    }
    if (!gst_buffer_map(out, &dst, GST_MAP_WRITE)) {
        gst_buffer_unmap(input, &src);
        GST_ELEMENT_ERROR(self, STREAM, FAILED, ("Cannot write the output frame."), (nullptr));
        return GST_FLOW_ERROR;
    }
    const gsize length = src.size;
    const bool fits = dst.size >= length && length <= gsize(std::numeric_limits<LONG>::max());
    if (fits)
        self->filter->TransformField(self->field, TimesOf(out), src.data, dst.data, static_cast<LONG>(length));
    gst_buffer_unmap(out, &dst);
    gst_buffer_unmap(input, &src);
    if (!fits) {
        GST_ELEMENT_ERROR(self, STREAM, FAILED, ("The output buffer is smaller than the video frame."),
            ("%" G_GSIZE_FORMAT " bytes of input", length));
        return GST_FLOW_ERROR;
    }
    if (gst_buffer_get_size(out) != length)
        gst_buffer_resize(out, 0, static_cast<gssize>(length));
    return GST_FLOW_OK;
}

GstFlowReturn MakeField(BrantlowDeInterlace* self, GstBuffer** out)
{
    GstBaseTransform* trans = GST_BASE_TRANSFORM(self);
    // From the pool, with the input's flags and times.
    GstFlowReturn ret = g_parentClass->prepare_output_buffer(trans, self->frame, out);
    if (ret == GST_FLOW_OK && !*out)
        ret = GST_FLOW_ERROR;
    if (ret != GST_FLOW_OK)
        return ret;
    SplitTimes(self->frame, self->field, *out);
    ret = Transform(trans, self->frame, *out);
    if (ret != GST_FLOW_OK)
        gst_clear_buffer(out);
    return ret;
}

GstFlowReturn SubmitInputBuffer(GstBaseTransform* trans, gboolean discont, GstBuffer* input)
{
    // A frame left over from a failed push gets no more outputs.
    DropFrame(Cast(trans));
    return g_parentClass->submit_input_buffer(trans, discont, input);
}

// Called until it gives no buffer: one output per call, as many as the frame gets.
GstFlowReturn GenerateOutput(GstBaseTransform* trans, GstBuffer** out)
{
    BrantlowDeInterlace* self = Cast(trans);
    *out = nullptr;
    if (GstBuffer* input = std::exchange(trans->queued_buf, nullptr)) {
        // Buffers without a picture pass as they are.
        if (GST_BUFFER_FLAG_IS_SET(input, GST_BUFFER_FLAG_GAP)) {
            *out = input;
            return GST_FLOW_OK;
        }
        self->frame = input;
        const FramePlan plan = self->filter->BeginFrame(TimesOf(input));
        if (!FollowMethod(self, plan.method)) {
            DropFrame(self);
            // New output caps cannot be sent while the output is flushing or shutting down (the
            // element leaving a running graph): the frame goes, as it would at the push, and
            // that is no failure to negotiate, which would stop the whole graph.
            return GST_PAD_IS_FLUSHING(GST_BASE_TRANSFORM_SRC_PAD(trans)) ? GST_FLOW_FLUSHING
                                                                         : GST_FLOW_NOT_NEGOTIATED;
        }
        self->field = plan.firstField;
    } else if (!self->frame) {
        return GST_FLOW_OK;
    } else if (self->field == 1 && IsGraphPlaying(self)) {
        // While paused (preroll, frame steps) a frame shows only its first field.
        self->field = 2;
    } else {
        DropFrame(self);
        return GST_FLOW_OK;
    }
    const GstFlowReturn ret = MakeField(self, out);
    if (ret != GST_FLOW_OK)
        DropFrame(self);
    return ret;
}

GstCaps* TransformCaps(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps, GstCaps* filter)
{
    CDeInterlaceFilter* object = Cast(trans)->filter;
    GstCaps* result = TransformDeInterlaceCaps(caps, direction, object->RequestedMethod(),
        [object](MediaSubtype subtype) { return object->AcceptsInput(subtype); });
    if (filter) {
        GstCaps* limited = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
        gst_caps_unref(result);
        result = limited;
    }
    return result;
}

gboolean AcceptCaps(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps)
{
    if (direction == GST_PAD_SINK) {
        for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
            const char* format = gst_structure_get_string(gst_caps_get_structure(caps, i), "format");
            if (format && !Cast(trans)->filter->AcceptsInput(SubtypeOfFormat(format)))
                return FALSE;
        }
    }
    return g_parentClass->accept_caps(trans, direction, caps);
}

gboolean SetCaps(GstBaseTransform* trans, GstCaps* in, GstCaps* out)
{
    BrantlowDeInterlace* self = Cast(trans);
    GST_DEBUG_OBJECT(self, "input %" GST_PTR_FORMAT ", output %" GST_PTR_FORMAT, static_cast<gpointer>(in), static_cast<gpointer>(out));
    if (!AdoptOutputCaps(self, in, out))
        return FALSE;
    // Output caps made for the requested method need no switch of rate carried downstream:
    // the method is in force from the first frame on, and a double-rate one shows both fields
    // of it.
    const int method = self->filter->RequestedMethod();
    GstCaps* wanted = OutputCapsFor(in, method);
    if (gst_caps_is_equal(wanted, out))
        self->filter->ConnectedFor(method);
    gst_caps_unref(wanted);
    // Each new connection reads the screen depth anew.
    self->filter->ForgetScreenDepth();
    return TRUE;
}

gboolean DecideAllocation(GstBaseTransform* trans, GstQuery* query)
{
    GstCaps* caps = nullptr;
    gst_query_parse_allocation(query, &caps, nullptr);
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return FALSE;
    const guint size = static_cast<guint>(GST_VIDEO_INFO_SIZE(&info));
    if (gst_query_get_n_allocation_pools(query) > 0) {
        GstBufferPool* pool = nullptr;
        guint poolSize = 0;
        guint min = 0;
        guint max = 0;
        gst_query_parse_nth_allocation_pool(query, 0, &pool, &poolSize, &min, &max);
        min = MAX(min, kMinOutputBuffers);
        if (max != 0 && max < min)
            max = min;
        gst_query_set_nth_allocation_pool(query, 0, pool, MAX(poolSize, size), min, max);
        if (pool)
            gst_object_unref(pool);
    } else {
        gst_query_add_allocation_pool(query, nullptr, size, kMinOutputBuffers, 0);
    }
    return g_parentClass->decide_allocation(trans, query);
}

gboolean SinkEvent(GstBaseTransform* trans, GstEvent* event)
{
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
        return g_parentClass->sink_event(trans, event);
    GstSegment segment;
    gst_event_copy_segment(event, &segment);
    if (!g_parentClass->sink_event(trans, event))
        return FALSE;
    if (segment.format == GST_FORMAT_TIME)
        Cast(trans)->filter->StartSegment(ToReferenceTime(segment.start));
    return TRUE;
}

gboolean Stop(GstBaseTransform* trans)
{
    DropFrame(Cast(trans));
    ForgetCheckedCaps(Cast(trans));
    return TRUE;
}

void Finalize(GObject* object)
{
    BrantlowDeInterlace* self = Cast(object);
    DropFrame(self);
    ForgetCheckedCaps(self);
    delete self->filter;
    G_OBJECT_CLASS(g_parentClass)->finalize(object);
}

void ClassInit(gpointer klass, gpointer)
{
    g_parentClass = static_cast<GstBaseTransformClass*>(g_type_class_peek_parent(klass));
    GST_DEBUG_CATEGORY_INIT(deinterlaceDebug, "brantlow-deinterlace", 0, "the player's deinterlace filter");
    G_OBJECT_CLASS(klass)->finalize = Finalize;
    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(elementClass, &g_sinkTemplate);
    gst_element_class_add_static_pad_template(elementClass, &g_srcTemplate);
    gst_element_class_set_static_metadata(elementClass, "Brantlow deinterlacer", "Filter/Effect/Video/Deinterlace",
        "Rebuilds every frame from one of its fields, optionally at twice the frame rate", "Brantlow Vuzu");
    GstBaseTransformClass* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
    transformClass->passthrough_on_same_caps = FALSE;
    transformClass->transform_caps = TransformCaps;
    transformClass->transform = Transform;
    transformClass->accept_caps = AcceptCaps;
    transformClass->set_caps = SetCaps;
    transformClass->decide_allocation = DecideAllocation;
    transformClass->submit_input_buffer = SubmitInputBuffer;
    transformClass->generate_output = GenerateOutput;
    transformClass->sink_event = SinkEvent;
    transformClass->stop = Stop;
}

void InstanceInit(GTypeInstance* instance, gpointer)
{
    BrantlowDeInterlace* self = Cast(instance);
    // Allocation failures end the process here as they do in GLib's own allocations.
    self->filter = new CDeInterlaceFilter(GST_ELEMENT(self));
    self->frame = nullptr;
    self->field = 0;
    self->checkedInput = nullptr;
    self->checkedOutput = nullptr;
    self->checkedMethod = 0;
}

gboolean PluginInit(GstPlugin* plugin)
{
    return gst_element_register(plugin, kDeInterlaceFactory, GST_RANK_NONE, DeInterlaceElementType());
}

} // namespace

GType DeInterlaceElementType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_elementType = g_type_register_static_simple(GST_TYPE_BASE_TRANSFORM, "BrantlowDeInterlace",
            sizeof(BrantlowDeInterlaceClass), ClassInit, sizeof(BrantlowDeInterlace), InstanceInit, GTypeFlags(0));
    });
    return g_elementType;
}

bool RegisterDeInterlaceElement()
{
    static const bool registered = gst_plugin_register_static(GST_VERSION_MAJOR, GST_VERSION_MINOR, "brantlowdeinterlace",
        "The player's deinterlace filter", PluginInit, "0.1", "LGPL", "brantlow", "Brantlow Vuzu", "https://localhost/");
    return registered;
}

ComPtr<IDeInterlaceConfig> QueryDeInterlaceConfig(GstElement* element)
{
    if (!element || !G_TYPE_CHECK_INSTANCE_TYPE(element, DeInterlaceElementType()))
        return nullptr;
    return ComPtr<IDeInterlaceConfig>(Cast(element)->filter);
}
