#pragma once
// Turns a raw video frame of any format the decoders or the deinterlace element deliver into
// an image Qt draws, scaled smoothly to the size it is shown at.

#include <gst/gst.h>
#include <gst/video/video.h>

#include <QImage>
#include <QSize>

// One per thread: it keeps the conversion set up for the last format and size.
class FrameConverter {
public:
    FrameConverter() = default;
    ~FrameConverter();
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;

    // The frame of `sample` at `size`; a null image when the sample holds no raw video.
    QImage Convert(GstSample* sample, QSize size);

private:
    bool Prepare(const GstVideoInfo& in, QSize size);
    void Reset();

    // Scaling keeps the frame's format (null when the size stays); the colour conversion
    // then runs at the picture's size.
    GstVideoConverter* m_scale = nullptr;
    GstVideoConverter* m_colour = nullptr;
    GstBuffer* m_scaledBuffer = nullptr;
    GstVideoInfo m_in {};
    GstVideoInfo m_scaled {};
    GstVideoInfo m_out {};
};

// The size a frame is meant to be seen at: its width corrected by the pixel aspect ratio.
// Empty for caps that are not raw video.
QSize DisplaySize(const GstCaps* caps);
