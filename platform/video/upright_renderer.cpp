#include "platform/video/upright_renderer.h"

#include "platform/video/video_renderer.h"

#include <gst/video/video.h>

namespace {

constexpr const char* kRendererName = "renderer";
constexpr const char* kConvertName = "orientation-convert";
constexpr const char* kFlipName = "orientation-flip";

bool TurnsPictures(GstEvent* event)
{
    if (GST_EVENT_TYPE(event) != GST_EVENT_TAG)
        return false;
    GstTagList* tags = nullptr;
    gst_event_parse_tag(event, &tags);
    GstVideoOrientationMethod method = GST_VIDEO_ORIENTATION_IDENTITY;
    return gst_video_orientation_from_tag(tags, &method) && method != GST_VIDEO_ORIENTATION_IDENTITY;
}

GstPad* PadOf(GstBin* bin, const char* element, const char* pad)
{
    GstElement* child = gst_bin_get_by_name(bin, element);
    GstPad* found = gst_element_get_static_pad(child, pad);
    gst_object_unref(child);
    return found;
}

// Until a stream asks for a turn the input feeds the renderer directly, so that upright
// video keeps its own format and pays nothing. The first tag that asks for one puts the
// flip in front of the renderer; from then on the flip follows every later tag itself.
// Runs on the streaming thread, the only one pushing into the bin, before the tag goes on.
GstPadProbeReturn PutFlipInFront(GstPad* input, GstPadProbeInfo* info, gpointer)
{
    if (!TurnsPictures(GST_PAD_PROBE_INFO_EVENT(info)))
        return GST_PAD_PROBE_OK;
    GstElement* bin = gst_pad_get_parent_element(input);
    if (!bin)
        return GST_PAD_PROBE_OK;
    GstPad* convertIn = PadOf(GST_BIN(bin), kConvertName, "sink");
    GstPad* flipOut = PadOf(GST_BIN(bin), kFlipName, "src");
    GstPad* rendererIn = PadOf(GST_BIN(bin), kRendererName, "sink");
    // The formats and sizes known so far reach the new elements again with the next data.
    gst_ghost_pad_set_target(GST_GHOST_PAD(input), convertIn);
    gst_pad_link(flipOut, rendererIn);
    for (GstPad* pad : { convertIn, flipOut, rendererIn })
        gst_object_unref(pad);
    gst_object_unref(bin);
    return GST_PAD_PROBE_REMOVE;
}

struct Turn {
    const char* tag; // a value of the orientation tag, without the "flip-" of a mirrored one
    int degrees;
};
constexpr Turn kTurns[] = { { "rotate-0", 0 }, { "rotate-90", 90 }, { "rotate-180", 180 }, { "rotate-270", 270 } };

// The turn clockwise that the tags ask for, mirrored or not.
std::optional<int> TagDegrees(const GstTagList* tags)
{
    gchar* orientation = nullptr;
    if (!gst_tag_list_get_string(tags, GST_TAG_IMAGE_ORIENTATION, &orientation))
        return std::nullopt;
    const char* turn = g_str_has_prefix(orientation, "flip-") ? orientation + 5 : orientation;
    std::optional<int> degrees;
    for (const Turn& known : kTurns) {
        if (g_str_equal(turn, known.tag))
            degrees = known.degrees;
    }
    g_free(orientation);
    return degrees;
}

} // namespace

GstElement* MakeUprightVideoRenderer(const char* name)
{
    GstElement* renderer = gst_element_factory_make(kVideoRendererFactory, kRendererName);
    // The converter lets the flip take formats it cannot turn; it passes the others as they are.
    GstElement* convert = gst_element_factory_make("videoconvert", kConvertName);
    GstElement* flip = gst_element_factory_make("videoflip", kFlipName);
    GstElement* bin = gst_bin_new(name);
    if (!renderer || !convert || !flip) {
        for (GstElement* element : { renderer, convert, flip, bin }) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return nullptr;
    }
    // Showing a frame late is the renderer's decision, not the turn's.
    g_object_set(convert, "qos", FALSE, nullptr);
    g_object_set(flip, "qos", FALSE, "video-direction", GST_VIDEO_ORIENTATION_AUTO, nullptr);
    gst_bin_add_many(GST_BIN(bin), convert, flip, renderer, nullptr);
    gst_element_link(convert, flip);
    GstPad* rendererIn = gst_element_get_static_pad(renderer, "sink");
    GstPad* input = gst_ghost_pad_new("sink", rendererIn);
    gst_object_unref(rendererIn);
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, PutFlipInFront, nullptr, nullptr);
    gst_element_add_pad(bin, input);
    return bin;
}

std::optional<int> VideoRendererRotation(GstElement* renderer)
{
    GstPad* input = gst_element_get_static_pad(renderer, "sink");
    if (!input)
        return std::nullopt;
    // A stream's own tag counts before the file's, as the flip takes them.
    std::optional<int> stream;
    std::optional<int> global;
    for (guint index = 0; GstEvent* event = gst_pad_get_sticky_event(input, GST_EVENT_TAG, index); ++index) {
        GstTagList* tags = nullptr;
        gst_event_parse_tag(event, &tags);
        if (const std::optional<int> degrees = TagDegrees(tags))
            (gst_tag_list_get_scope(tags) == GST_TAG_SCOPE_STREAM ? stream : global) = degrees;
        gst_event_unref(event);
    }
    gst_object_unref(input);
    return stream ? stream : global;
}
