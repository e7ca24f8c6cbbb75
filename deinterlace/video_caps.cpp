/*
 * Converts between GStreamer raw video caps and the media type the field processor works with, and
 * derives the caps on one side of the element from those on the other. One table pairs each
 * handled layout with its GStreamer name and serves both ways: name to layout when fixed caps are
 * read, layout to name when the sink side is limited. The transformation edits its own copy of the
 * caps, structure by structure, scaling the frame rate and rewriting the interlace fields. Output
 * caps come from the same transformation, run from the sink side.
 */
#include "deinterlace/video_caps.h"

#include "deinterlace/field_processor.h"

#include <gst/video/video.h>

#include <cstring>
#include <iterator>

namespace {

struct FormatName {
    MediaSubtype subtype;
    const char* format;
};

// For the 24-bit and 32-bit layouts the GStreamer name lists the bytes in memory order, blue
// first.
constexpr FormatName kFormats[] = {
    { MediaSubtype::RGB24, "BGR" },
    { MediaSubtype::RGB32, "BGRx" },
    { MediaSubtype::ARGB32, "BGRA" },
    { MediaSubtype::RGB555, "RGB15" },
    { MediaSubtype::RGB565, "RGB16" },
};

constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;

// A frame rate scaled by 2 (doubled) or 1/2; rates past the largest fraction stay there.
void ScaleRate(const GValue* rate, bool doubled, GValue* scaled)
{
    // The caller passes scaled uninitialized, because each branch initializes it to the type it
    // needs. Ranges and lists recurse into their members: doubling turns the list { 25/1,
    // 30000/1001 } into { 50/1, 60000/1001 }.
    const GType type = G_VALUE_TYPE(rate);
    if (type == GST_TYPE_FRACTION) {
        const int n = gst_value_get_fraction_numerator(rate);
        const int d = gst_value_get_fraction_denominator(rate);
        int sn = G_MAXINT;
        int sd = 1;
        // The multiplication fails when a term no longer fits an int. Doubling 2147483647/1 does
        // so and yields 2147483647/1 again, which keeps the open upper end of a range in place.
        if (!gst_util_fraction_multiply(n, d, doubled ? 2 : 1, doubled ? 1 : 2, &sn, &sd)) {
            sn = G_MAXINT;
            sd = 1;
        }
        g_value_init(scaled, GST_TYPE_FRACTION);
        gst_value_set_fraction(scaled, sn, sd);
    } else if (type == GST_TYPE_FRACTION_RANGE) {
        GValue low = G_VALUE_INIT;
        GValue high = G_VALUE_INIT;
        ScaleRate(gst_value_get_fraction_range_min(rate), doubled, &low);
        ScaleRate(gst_value_get_fraction_range_max(rate), doubled, &high);
        g_value_init(scaled, GST_TYPE_FRACTION_RANGE);
        gst_value_set_fraction_range(scaled, &low, &high);
        // Setting the range copied both ends, so they are released here; a list item below is
        // handed over to the list instead and must not be unset.
        g_value_unset(&low);
        g_value_unset(&high);
    } else if (type == GST_TYPE_LIST) {
        g_value_init(scaled, GST_TYPE_LIST);
        for (guint i = 0; i < gst_value_list_get_size(rate); ++i) {
            GValue item = G_VALUE_INIT;
            ScaleRate(gst_value_list_get_value(rate, i), doubled, &item);
            gst_value_list_append_and_take_value(scaled, &item);
        }
    } else {
        g_value_init(scaled, type);
        g_value_copy(rate, scaled);
    }
}

void ScaleRateField(GstStructure* structure, bool doubled)
{
    const GValue* rate = gst_structure_get_value(structure, "framerate");
    if (!rate)
        return;
    GValue scaled = G_VALUE_INIT;
    ScaleRate(rate, doubled, &scaled);
    // rate points into the structure and dies with this replacement, so the scaled value has to be
    // complete before it. The structure takes over its contents.
    gst_structure_take_value(structure, "framerate", &scaled);
}

// Builds caps that name only the accepted layouts and leave size and rate open, so that
// intersecting with them narrows nothing but the format. The caller owns the result.
GstCaps* AcceptedLayouts(const std::function<bool(MediaSubtype)>& accepted)
{
    GValue formats = G_VALUE_INIT;
    g_value_init(&formats, GST_TYPE_LIST);
    for (const FormatName& entry : kFormats) {
        if (!accepted(entry.subtype))
            continue;
        GValue format = G_VALUE_INIT;
        g_value_init(&format, G_TYPE_STRING);
        g_value_set_static_string(&format, entry.format);
        gst_value_list_append_and_take_value(&formats, &format);
    }
    GstCaps* caps = gst_caps_new_empty_simple("video/x-raw");
    gst_caps_set_value(caps, "format", &formats);
    g_value_unset(&formats);
    return caps;
}

} // namespace

MediaSubtype SubtypeOfFormat(const char* format)
{
    for (const FormatName& entry : kFormats) {
        if (format && std::strcmp(format, entry.format) == 0)
            return entry.subtype;
    }
    return MediaSubtype::None;
}

// The two upper bands exclude each other: at 24 bits RGB24 passes and the 32-bit layouts fail, at
// 32 bits it is the other way round.
bool PassesScreenDepth(MediaSubtype subtype, int screenBitsPerPixel)
{
    switch (subtype) {
    case MediaSubtype::RGB555:
    case MediaSubtype::RGB565:
        return true;
    case MediaSubtype::RGB24:
        return screenBitsPerPixel > 16 && screenBitsPerPixel <= 24;
    case MediaSubtype::RGB32:
    case MediaSubtype::ARGB32:
        return screenBitsPerPixel > 24;
    case MediaSubtype::None:
        break;
    }
    return false;
}

// Fills a local result and copies it out at the end, so *type stays untouched whenever false is
// returned.
bool MediaTypeFromCaps(GstCaps* caps, CMediaType* type)
{
    GstVideoInfo info;
    if (!caps || !gst_caps_is_fixed(caps) || !gst_video_info_from_caps(&info, caps))
        return false;
    const MediaSubtype subtype = SubtypeOfFormat(gst_video_format_to_string(GST_VIDEO_INFO_FORMAT(&info)));
    if (subtype == MediaSubtype::None)
        return false;
    CMediaType result;
    result.subtype = subtype;
    BITMAPINFOHEADER& header = result.format.bmiHeader;
    header.biWidth = GST_VIDEO_INFO_WIDTH(&info);
    // GStreamer stores the top row first.
    header.biHeight = -GST_VIDEO_INFO_HEIGHT(&info);
    header.biBitCount = static_cast<WORD>(BitsPerPixelOf(subtype));
    header.biSizeImage = static_cast<DWORD>(GST_VIDEO_INFO_SIZE(&info));
    // The stride comes from GStreamer because its rows may carry padding beyond width times pixel
    // size.
    result.rowPitch = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    // A rate of 0/1 means a variable rate: the frame time then keeps its initial value, and a
    // division by zero is avoided. Otherwise the result is cut to whole 100-ns units: 30000/1001
    // gives 10,000,000 * 1001 / 30000 = 333,666.
    if (GST_VIDEO_INFO_FPS_N(&info) > 0) {
        result.format.AvgTimePerFrame = static_cast<REFERENCE_TIME>(gst_util_uint64_scale(
            kUnitsPerSecond, guint64(GST_VIDEO_INFO_FPS_D(&info)), guint64(GST_VIDEO_INFO_FPS_N(&info))));
    }
    *type = result;
    return true;
}

bool IsSameVideoType(const CMediaType& a, const CMediaType& b)
{
    return a.subtype == b.subtype && a.rowPitch == b.rowPitch && a.format.rcSource == b.format.rcSource
        && a.format.rcTarget == b.format.rcTarget && a.format.bmiHeader == b.format.bmiHeader;
}

GstCaps* TransformDeInterlaceCaps(GstCaps* caps, GstPadDirection direction, int method,
    const std::function<bool(MediaSubtype)>& accepted)
{
    // direction names the pad the given caps belong to, so caps of the sink pad are turned into
    // caps for the source pad.
    const bool towardsSource = direction == GST_PAD_SINK;
    const bool doubleRate = CFieldProcessor::IsDoubleRateMethod(method);
    // The structures are changed in place below, which needs a writable copy; the caller's caps
    // stay as they are.
    GstCaps* result = gst_caps_copy(caps);
    for (guint i = 0; i < gst_caps_get_size(result); ++i) {
        GstStructure* structure = gst_caps_get_structure(result, i);
        if (doubleRate)
            ScaleRateField(structure, towardsSource);
        if (method == 0)
            continue;
        // A field missing from caps allows any value. Towards the sink both fields are dropped, so
        // interlaced and progressive input are equally welcome; towards the source the mode is
        // pinned to progressive, where a field order has no meaning.
        gst_structure_remove_field(structure, "field-order");
        if (towardsSource)
            gst_structure_set(structure, "interlace-mode", G_TYPE_STRING, "progressive", nullptr);
        else
            gst_structure_remove_field(structure, "interlace-mode");
    }
    if (towardsSource)
        return result;
    GstCaps* layouts = AcceptedLayouts(accepted);
    // Intersecting in FIRST mode keeps the order of preference of the transformed caps rather than
    // that of the layout table.
    GstCaps* limited = gst_caps_intersect_full(result, layouts, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(layouts);
    gst_caps_unref(result);
    return limited;
}

GstCaps* OutputCapsFor(GstCaps* input, int method)
{
    // The predicate is consulted only on the way to the sink pad, so the one passed here merely
    // fills the parameter.
    return TransformDeInterlaceCaps(input, GST_PAD_SINK, method, [](MediaSubtype) { return true; });
}
