/*
 * Converts samples to 32-bit RGB at a requested size. Convert allocates an image and has
 * ConvertInto fill it; ConvertInto reads the format from the caps, has Prepare set up the scaler,
 * then maps the buffer and scales.
 */
#include "platform/video/frame_image.h"

bool FrameConverter::Prepare(const GstVideoInfo& in, QSize size)
{
    // The scaler's tables are rebuilt only for a new format or size. A failed setup is not
    // remembered as usable, so the next call tries again.
    if (m_prepared && size == m_size && gst_video_info_is_equal(&in, &m_in))
        return true;
    m_prepared = m_scaler.Prepare(in, size);
    m_in = in;
    m_size = size;
    return m_prepared;
}

// Each row needs room for four bytes per pixel of the width. On false nothing has been written.
bool FrameConverter::ConvertInto(GstSample* sample, QSize size, std::uint8_t* rows, qsizetype bytesPerLine)
{
    GstCaps* caps = sample ? gst_sample_get_caps(sample) : nullptr;
    GstBuffer* buffer = sample ? gst_sample_get_buffer(sample) : nullptr;
    GstVideoInfo in;
    if (!caps || !buffer || size.isEmpty() || !gst_video_info_from_caps(&in, caps) || !Prepare(in, size))
        return false;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &in, buffer, GST_MAP_READ))
        return false;
    m_scaler.Scale(frame, rows, bytesPerLine);
    gst_video_frame_unmap(&frame);
    return true;
}

QImage FrameConverter::Convert(GstSample* sample, QSize size)
{
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull() || !ConvertInto(sample, size, image.bits(), image.bytesPerLine()))
        return {};
    return image;
}

QSize DisplaySize(const GstCaps* caps)
{
    GstVideoInfo info;
    if (!caps || !gst_video_info_from_caps(&info, caps))
        return {};
    const int parN = GST_VIDEO_INFO_PAR_N(&info);
    const int parD = GST_VIDEO_INFO_PAR_D(&info);
    int width = GST_VIDEO_INFO_WIDTH(&info);
    // Only the width changes: 720 pixels at a ratio of 16:15 become 768.
    if (parN > 0 && parD > 0 && parN != parD)
        width = int(gst_util_uint64_scale_int_round(guint64(width), parN, parD));
    return QSize(width, GST_VIDEO_INFO_HEIGHT(&info));
}
