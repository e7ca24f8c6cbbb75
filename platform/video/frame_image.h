#pragma once
// Turns a raw video frame of any format the decoders or the deinterlace element deliver into
// pixels Qt draws, scaled smoothly to the size they are shown at.

#include "platform/video/frame_scaler.h"

#include <gst/gst.h>
#include <gst/video/video.h>

#include <QImage>
#include <QSize>

// It keeps the scaler set up for the last format and size.
class FrameConverter {
public:
    // The frame of `sample` at `size`; a null image when the sample holds no raw video the
    // scaler reads.
    QImage Convert(GstSample* sample, QSize size);
    // The same, written as 32-bit RGB words into `size.height()` rows `bytesPerLine` apart.
    bool ConvertInto(GstSample* sample, QSize size, std::uint8_t* rows, qsizetype bytesPerLine);

private:
    bool Prepare(const GstVideoInfo& in, QSize size);

    FrameScaler m_scaler;
    bool m_prepared = false;
    GstVideoInfo m_in {};
    QSize m_size;
};

// The size a frame is meant to be seen at: its width corrected by the pixel aspect ratio.
// Empty for caps that are not raw video.
QSize DisplaySize(const GstCaps* caps);
