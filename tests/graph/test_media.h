#pragma once
// Small clips made with GStreamer for tests and benchmarks. Every video frame carries its
// own number in a 4 x 4 grid of black-or-white squares (bit 15 top left, row by row), large
// enough to survive lossy encoding; ReadFrameNumber reads it back from a shown frame.

#include <QString>

#include <gst/gst.h>

#include <vector>

enum class ClipFormat {
    Mp4H264,
    AviH264Mp3,
    AviMpeg4Mp2,
    MpegPs,
    WebmVp8,
    DvAvi,
    // Files as cameras, phones and archives write them.
    M2tsInterlaced, // camcorder: interlaced H.264 and AC-3 in 192-byte packets, picture from 1.5 s
    M2tsVideoFirst, // camcorder: as above, picture and sound from the start, the first picture before the program tables
    Dv,             // raw DV with PCM sound
    Vob,            // DVD: interlaced MPEG-2 and AC-3 in a program stream
    MovRotated,     // phone, portrait: stored landscape, rotation 90 in the track matrix
    Mp4Variable,    // phone: frames 16.7, 33.3 and 50 ms apart, 60 frames a second in the stream
    MkvOffset,      // Matroska, first frame at 21 ms
    Mp4TenBit,      // 10-bit H.264
    Flv,            // millisecond stamps at 29.97 frames a second
    AsfWmv,         // millisecond stamps, no frame rate in the caps
    ThreeGp,        // old phone: H.263 and AMR
    Mp4Hevc,        // action camera, phone: H.265 and AAC
    AviMjpeg,       // old camera: motion JPEG, every frame a key frame, and PCM sound
};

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

// Where frame `number` of the clip starts, counted from its first frame: FrameStart at the
// clip's rate, or the uneven spacing of a variable-rate clip. Containers with coarser stamps
// round these (see ProbeClip).
GstClockTime ClipFrameStart(const ClipRequest& request, int number);

// The default clip of a format: the size, rate and length such files have (DV and DVD at
// 720 x 576, 25 frames a second; the AVI with DV without audio).
ClipRequest DefaultClip(ClipFormat format);
const char* FormatName(ClipFormat format);

// Path of the clip, made on first use and cached under the temporary folder for every
// test process of the run (same request, same file). Empty when the clip cannot be made.
QString TestClip(const ClipRequest& request);

// Runs a gst-launch description to its end; false on an error or after a minute.
bool RunPipeline(const QString& description);

// A copy of `source` cut to `fraction` of its length; a file that breaks off.
QString TruncatedCopy(const QString& source, double fraction);

// The frame number drawn into the frame, or -1 when the squares cannot be read.
int ReadFrameNumber(GstSample* sample);

// What a plain decoding pipeline finds in a file: every picture's stamp as the demuxer gives
// it and its number, read upright (the orientation tag applied). Where opening shows a later
// picture than the first, the pictures are read after a seek to the start.
struct ClipFacts {
    std::vector<GstClockTime> starts;
    std::vector<int> numbers;
    int openedOn = -1;    // the number of the picture shown on opening
    QString decodedCaps;  // the video decoder's output
    QString orientation;  // the image-orientation tag, empty without one
    bool audio = false;
};
ClipFacts ProbeClip(const QString& path);
