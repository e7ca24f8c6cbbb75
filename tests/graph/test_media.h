#pragma once
// Small clips made with GStreamer for tests and benchmarks. Every video frame carries its
// own number in a 4 x 4 grid of black-or-white squares (bit 15 top left, row by row), large
// enough to survive lossy encoding; ReadFrameNumber reads it back from a shown frame.

#include <QString>

#include <gst/gst.h>

enum class ClipFormat { Mp4H264, AviH264Mp3, AviMpeg4Mp2, MpegPs, WebmVp8, DvAvi };

// The default rate of the clips and its frame time.
inline constexpr int kClipFps = 25;
inline constexpr gint64 kClipFrameTime = 400000; // 100-ns units

// Frames a second as a fraction, as broadcast rates are: 30000/1001 is 29.97.
struct FrameRate {
    int numerator = kClipFps;
    int denominator = 1;
};

struct ClipRequest {
    ClipFormat format = ClipFormat::Mp4H264;
    int width = 320;
    int height = 240;
    int frames = 75;
    FrameRate rate;
    int keyInterval = 12;  // frames from one key frame to the next
    bool audio = true;
};

// The time stamp of frame `number` at `rate`, counted from the first frame: every clip's
// frames carry exactly these.
GstClockTime FrameStart(FrameRate rate, int number);

// The default clip of a format (DV in its only size, 720 x 576 at 25 frames a second,
// without audio).
ClipRequest DefaultClip(ClipFormat format);
const char* FormatName(ClipFormat format);

// Path of the clip, made on first use and cached under the temporary folder for every
// test process of the run (same request, same file). Empty when the clip cannot be made.
QString TestClip(const ClipRequest& request);

// A copy of `source` cut to `fraction` of its length; a file that breaks off.
QString TruncatedCopy(const QString& source, double fraction);

// The frame number drawn into the frame, or -1 when the squares cannot be read.
int ReadFrameNumber(GstSample* sample);
