#include "platform/video/frame_image.h"

#include <QtEndian>

#include <utility>

namespace {

// The byte order of QImage::Format_RGB32 on this machine.
constexpr GstVideoFormat kImageFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? GST_VIDEO_FORMAT_BGRx : GST_VIDEO_FORMAT_xRGB;

// The frame at another size, or in the image format at the same size; rate and field
// layout stay, as the converter requires.
bool ScaledFrame(GstVideoInfo& info, const GstVideoInfo& in, QSize size)
{
    if (!gst_video_info_set_interlaced_format(&info, GST_VIDEO_INFO_FORMAT(&in), GST_VIDEO_INFO_INTERLACE_MODE(&in), guint(size.width()), guint(size.height())))
        return false;
    GST_VIDEO_INFO_FPS_N(&info) = GST_VIDEO_INFO_FPS_N(&in);
    GST_VIDEO_INFO_FPS_D(&info) = GST_VIDEO_INFO_FPS_D(&in);
    GST_VIDEO_INFO_COLORIMETRY(&info) = GST_VIDEO_INFO_COLORIMETRY(&in);
    GST_VIDEO_INFO_CHROMA_SITE(&info) = GST_VIDEO_INFO_CHROMA_SITE(&in);
    return true;
}

bool ImageFrame(GstVideoInfo& info, const GstVideoInfo& in)
{
    if (!gst_video_info_set_interlaced_format(&info, kImageFormat, GST_VIDEO_INFO_INTERLACE_MODE(&in), GST_VIDEO_INFO_WIDTH(&in), GST_VIDEO_INFO_HEIGHT(&in)))
        return false;
    GST_VIDEO_INFO_FPS_N(&info) = GST_VIDEO_INFO_FPS_N(&in);
    GST_VIDEO_INFO_FPS_D(&info) = GST_VIDEO_INFO_FPS_D(&in);
    return true;
}

} // namespace

FrameConverter::~FrameConverter()
{
    Reset();
}

void FrameConverter::Reset()
{
    if (m_scale)
        gst_video_converter_free(std::exchange(m_scale, nullptr));
    if (m_colour)
        gst_video_converter_free(std::exchange(m_colour, nullptr));
    if (m_scaledBuffer)
        gst_buffer_unref(std::exchange(m_scaledBuffer, nullptr));
}

// Scaling in the frame's own format before the colour conversion costs a fraction of doing
// both in one pass: the runtime has fast paths for each step alone.
bool FrameConverter::Prepare(const GstVideoInfo& in, QSize size)
{
    if (m_colour && gst_video_info_is_equal(&in, &m_in) && GST_VIDEO_INFO_WIDTH(&m_out) == size.width()
        && GST_VIDEO_INFO_HEIGHT(&m_out) == size.height())
        return true;
    Reset();
    const guint threads = g_get_num_processors();
    m_scaled = in;
    if (size != QSize(GST_VIDEO_INFO_WIDTH(&in), GST_VIDEO_INFO_HEIGHT(&in))) {
        if (!ScaledFrame(m_scaled, in, size))
            return false;
        // Bilinear down to half the size; below that the filter widens so that fine detail
        // does not alias.
        const bool shrinksMuch = size.width() * 2 < GST_VIDEO_INFO_WIDTH(&in) || size.height() * 2 < GST_VIDEO_INFO_HEIGHT(&in);
        m_scale = gst_video_converter_new(const_cast<GstVideoInfo*>(&in), &m_scaled,
            gst_structure_new("config", GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, threads,
                GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR,
                GST_VIDEO_CONVERTER_OPT_RESAMPLER_TAPS, G_TYPE_UINT, shrinksMuch ? 0u : 2u, nullptr));
        m_scaledBuffer = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&m_scaled), nullptr);
        if (!m_scale || !m_scaledBuffer)
            return false;
    }
    if (!ImageFrame(m_out, m_scaled))
        return false;
    m_colour = gst_video_converter_new(&m_scaled, &m_out,
        gst_structure_new("config", GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, threads,
            GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD, GST_VIDEO_DITHER_NONE, nullptr));
    if (!m_colour)
        return false;
    m_in = in;
    return true;
}

QImage FrameConverter::Convert(GstSample* sample, QSize size)
{
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    GstVideoInfo in;
    if (!caps || !buffer || size.isEmpty() || !gst_video_info_from_caps(&in, caps) || !Prepare(in, size)) {
        Reset();
        return {};
    }
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull() || image.bytesPerLine() != GST_VIDEO_INFO_PLANE_STRIDE(&m_out, 0))
        return {};

    GstVideoFrame source;
    if (!gst_video_frame_map(&source, &in, buffer, GST_MAP_READ))
        return {};
    bool done = true;
    GstVideoFrame scaled;
    if (m_scale) {
        done = gst_video_frame_map(&scaled, &m_scaled, m_scaledBuffer, GST_MAP_READWRITE);
        if (done)
            gst_video_converter_frame(m_scale, &source, &scaled);
    }
    const gsize bytes = gsize(image.sizeInBytes());
    GstBuffer* target = gst_buffer_new_wrapped_full(GstMemoryFlags(0), image.bits(), bytes, 0, bytes, nullptr, nullptr);
    GstVideoFrame dest;
    if (done && gst_video_frame_map(&dest, &m_out, target, GST_MAP_WRITE)) {
        gst_video_converter_frame(m_colour, m_scale ? &scaled : &source, &dest);
        gst_video_frame_unmap(&dest);
    } else {
        done = false;
    }
    gst_buffer_unref(target);
    if (m_scale && done)
        gst_video_frame_unmap(&scaled);
    gst_video_frame_unmap(&source);
    return done ? image : QImage();
}

QSize DisplaySize(const GstCaps* caps)
{
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return {};
    const int parN = GST_VIDEO_INFO_PAR_N(&info);
    const int parD = GST_VIDEO_INFO_PAR_D(&info);
    int width = GST_VIDEO_INFO_WIDTH(&info);
    if (parN > 0 && parD > 0 && parN != parD)
        width = int(gst_util_uint64_scale_int_round(guint64(width), parN, parD));
    return QSize(width, GST_VIDEO_INFO_HEIGHT(&info));
}
