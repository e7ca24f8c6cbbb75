// What the graph builds on this machine for the formats the player opens (decoding picks
// the parsers and decoders by rank), and the packages of Debian 12 that bring them.

#include "platform/media/runtime_parts.h"

#include <array>

namespace {

constexpr char kCore[] = "libgstreamer1.0-0";
constexpr char kBase[] = "gstreamer1.0-plugins-base";
constexpr char kGood[] = "gstreamer1.0-plugins-good";
constexpr char kBad[] = "gstreamer1.0-plugins-bad";
constexpr char kUgly[] = "gstreamer1.0-plugins-ugly";
constexpr char kLibav[] = "gstreamer1.0-libav";
constexpr char kAlsa[] = "gstreamer1.0-alsa";
constexpr char kEditing[] = "libges-1.0-0";

constexpr std::array kNeeds {
    // Opening a file
    MediaNeed { { "filesrc", kCore } },
    MediaNeed { { "uridecodebin", kBase } },
    MediaNeed { { "decodebin", kBase } },
    MediaNeed { { "queue", kCore } },
    // MP4, AVI, MPEG-2 program streams, WebM and Matroska, DV
    MediaNeed { { "qtdemux", kGood } },
    MediaNeed { { "avidemux", kGood } },
    MediaNeed { { "mpegpsdemux", kBad } },
    MediaNeed { { "matroskademux", kGood } },
    MediaNeed { { "dvdemux", kGood } },
    // Video: H.264, MPEG-4, MPEG-2, VP8, DV
    MediaNeed { { "h264parse", kBad } },
    MediaNeed { { "mpeg4videoparse", kBad } },
    MediaNeed { { "mpegvideoparse", kBad } },
    MediaNeed { { "avdec_h264", kLibav } },
    MediaNeed { { "avdec_mpeg4", kLibav } },
    MediaNeed { { "avdec_mpeg2video", kLibav }, { "mpeg2dec", kUgly } },
    MediaNeed { { "vp8dec", kGood } },
    MediaNeed { { "avdec_dvvideo", kLibav }, { "dvdec", kGood } },
    // Their sound: AAC, MPEG audio, AC-3, Vorbis, Opus
    MediaNeed { { "aacparse", kGood } },
    MediaNeed { { "avdec_aac", kLibav } },
    MediaNeed { { "mpegaudioparse", kGood } },
    MediaNeed { { "avdec_mp3", kLibav }, { "mpg123audiodec", kGood } },
    MediaNeed { { "a52dec", kUgly }, { "avdec_ac3", kLibav } },
    MediaNeed { { "vorbisdec", kBase } },
    MediaNeed { { "opusdec", kBase } },
    // Converters and the volume control
    MediaNeed { { "videoconvert", kBase } },
    MediaNeed { { "audioconvert", kBase } },
    MediaNeed { { "audioresample", kBase } },
    MediaNeed { { "volume", kBase } },
    // The audio output: a sound server or the sound card, silent where there is no device
    MediaNeed { { "autoaudiosink", kGood } },
    MediaNeed { { "pulsesink", kGood }, { "alsasink", kAlsa } },
    MediaNeed { { "fakesink", kCore } },
    // Timelines
    MediaNeed { { "nlecomposition", kEditing } },
    MediaNeed { { "nlesource", kEditing } },
    MediaNeed { { "nleoperation", kEditing } },
    MediaNeed { { "compositor", kBase } },
    MediaNeed { { "audiomixer", kBase } },
    MediaNeed { { "videoscale", kBase } },
    MediaNeed { { "videorate", kBase } },
    MediaNeed { { "videoflip", kGood } },
    MediaNeed { { "audiotestsrc", kBase } },
};

} // namespace

std::span<const MediaNeed> PlayerMediaNeeds()
{
    return kNeeds;
}
