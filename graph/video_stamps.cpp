#include "graph/video_stamps.h"

#include "graph/demuxer_traits.h"
#include "graph/frame_interval.h"
#include "graph/graph_log.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Enough frames for millisecond stamps to tell 29.97 from 30 frames a second.
constexpr std::size_t kFramesRead = 121;
// The end of the file is read from this far before its duration, from the key frame there.
constexpr GstClockTime kEndRead = 3 * GST_SECOND;
// Demuxing is far faster than this on any file; a file that takes longer says nothing.
constexpr auto kReadTimeout = std::chrono::seconds(5);
// How often the wait looks for a demuxer that gave up without a word.
constexpr auto kDemuxerCheck = std::chrono::milliseconds(50);

struct Packet {
    GstClockTime pts;
    GstClockTime dts;
    bool key;
};

// Shared with the streaming threads, which fill it.
struct Reading {
    std::mutex lock;
    std::condition_variable changed;
    GstPad* video = nullptr;
    std::vector<Packet> first;
    GstClockTime latest = GST_CLOCK_TIME_NONE;
    bool ended = false;
    GstClockTime announced = 0;
    // The next flush starts the reading again from what follows it.
    bool restart = false;
    bool failed = false;
};

// Where a packet's frame starts as far as it tells: its PTS, or where it has none (AVI, the
// frames between an MPEG stream's stamped ones) its DTS, which is never later.
GstClockTime KnownStart(const Packet& packet) { return GST_CLOCK_TIME_IS_VALID(packet.pts) ? packet.pts : packet.dts; }

GstPadProbeReturn OnVideoData(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto* reading = static_cast<Reading*>(data);
    std::lock_guard lock(reading->lock);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        const Packet packet { GST_BUFFER_PTS(buffer), GST_BUFFER_DTS(buffer), !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT) };
        if (reading->first.size() < kFramesRead)
            reading->first.push_back(packet);
        const GstClockTime start = KnownStart(packet);
        if (GST_CLOCK_TIME_IS_VALID(start) && (!GST_CLOCK_TIME_IS_VALID(reading->latest) || start > reading->latest))
            reading->latest = start;
    } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info); GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
        GstCaps* caps = nullptr;
        gst_event_parse_caps(event, &caps);
        reading->announced = AnnouncedFrameInterval(caps);
    } else if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) {
        reading->ended = true;
    } else if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP && reading->restart) {
        reading->restart = false;
        reading->first.clear();
        reading->latest = GST_CLOCK_TIME_NONE;
        reading->ended = false;
    }
    reading->changed.notify_all();
    return GST_PAD_PROBE_OK;
}

// Every stream goes to a sink that neither waits nor holds the others up; the first video
// stream is watched.
void OnPadAdded(GstElement* parser, GstPad* pad, gpointer data)
{
    auto* reading = static_cast<Reading*>(data);
    GstObject* bin = gst_object_get_parent(GST_OBJECT(parser));
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!bin || !sink) {
        if (bin)
            gst_object_unref(bin);
        return;
    }
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(bin), sink);
    gst_object_unref(bin);
    gst_element_sync_state_with_parent(sink);
    GstPad* input = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, input);
    gst_object_unref(input);

    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    // Motion JPEG comes out of the parser as pictures (image/jpeg): a video stream all the same.
    const char* media = caps && !gst_caps_is_empty(caps) ? gst_structure_get_name(gst_caps_get_structure(caps, 0)) : "";
    const bool video = g_str_has_prefix(media, "video/") || g_str_has_prefix(media, "image/");
    std::lock_guard lock(reading->lock);
    if (video && !reading->video) {
        reading->video = pad;
        reading->announced = AnnouncedFrameInterval(caps);
        const auto types = GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM | GST_PAD_PROBE_TYPE_EVENT_FLUSH;
        gst_pad_add_probe(pad, GstPadProbeType(types), OnVideoData, reading, nullptr);
    }
    if (caps)
        gst_caps_unref(caps);
}

// The messages stay on the bus until the pipeline has stopped. A stream collection that
// parsebin has replaced lives on in its message alone, and in GStreamer 1.22 the last
// reference to a collection may not go while a streaming thread changes one of its streams:
// the collection's notify handler goes on into the freed collection.
GstBusSyncReply OnMessage(GstBus*, GstMessage* message, gpointer data)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        auto* reading = static_cast<Reading*>(data);
        std::lock_guard lock(reading->lock);
        reading->failed = true;
        reading->changed.notify_all();
    }
    return GST_BUS_PASS;
}

// Waits until `done` holds, the pipeline fails, or the time is up; false unless `done`. A
// demuxer that stops without a stream may have had its error dropped by parsebin: seen so on
// two quiet checks in a row, the reading fails rather than waiting out its time.
template <typename Done>
bool WaitUntil(GstElement* pipeline, Reading& reading, std::chrono::steady_clock::time_point deadline, Done done)
{
    std::unique_lock lock(reading.lock);
    bool demuxerEnded = false;
    for (;;) {
        const auto slice = std::min(deadline, std::chrono::steady_clock::now() + kDemuxerCheck);
        if (reading.changed.wait_until(lock, slice, [&] { return done() || reading.failed; }))
            return done();
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        lock.unlock();
        const bool ended = HoldsDemuxerEndedWithoutStreams(GST_BIN(pipeline));
        lock.lock();
        if (ended && demuxerEnded)
            return false;
        demuxerEnded = ended;
    }
}

// Presentation stamps where every frame has one (put in showing order), else the decoding
// stamps where every frame has one (already in that order), else what there is.
std::vector<std::uint64_t> ShowingOrder(const std::vector<Packet>& packets)
{
    const bool allPts = std::all_of(packets.begin(), packets.end(), [](const Packet& p) { return GST_CLOCK_TIME_IS_VALID(p.pts); });
    const bool allDts = std::all_of(packets.begin(), packets.end(), [](const Packet& p) { return GST_CLOCK_TIME_IS_VALID(p.dts); });
    std::vector<std::uint64_t> starts;
    for (const Packet& packet : packets) {
        const GstClockTime start = allPts || !allDts ? packet.pts : packet.dts;
        if (GST_CLOCK_TIME_IS_VALID(start))
            starts.push_back(start);
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

} // namespace

GstClockTime AnnouncedFrameInterval(const GstCaps* caps)
{
    gint numerator = 0;
    gint denominator = 0;
    if (!caps || gst_caps_is_empty(caps) || !gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "framerate", &numerator, &denominator)
        || numerator <= 0)
        return 0;
    return gst_util_uint64_scale_int(GST_SECOND, denominator, numerator);
}

VideoStamps ReadVideoStamps(const char* uri)
{
    VideoStamps stamps;
    GstElement* source = gst_element_make_from_uri(GST_URI_SRC, uri, nullptr, nullptr);
    GstElement* parser = gst_element_factory_make("parsebin", nullptr);
    if (!source || !parser) {
        for (GstElement* element : { source, parser }) {
            if (element)
                gst_object_unref(gst_object_ref_sink(element));
        }
        return stamps;
    }
    GstElement* pipeline = gst_pipeline_new("stamps");
    gst_bin_add_many(GST_BIN(pipeline), source, parser, nullptr);
    gst_element_link(source, parser);
    Reading reading;
    g_signal_connect(parser, "pad-added", G_CALLBACK(OnPadAdded), &reading);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, OnMessage, &reading, nullptr);

    const auto deadline = std::chrono::steady_clock::now() + kReadTimeout;
    bool whole = false;
    bool lateTables = false;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        const auto startRead = [&] { return reading.first.size() >= kFramesRead || reading.ended; };
        WaitUntil(pipeline, reading, deadline, startRead);
        // Once the program tables are known, the start is read again with the frames that
        // came before them.
        lateTables = HoldsElementOf(GST_BIN(pipeline), kLateTableDemuxers);
        if (lateTables) {
            {
                std::lock_guard lock(reading.lock);
                reading.restart = true;
            }
            if (gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0))
                WaitUntil(pipeline, reading, deadline, startRead);
        }
        // A longer file is read again near its end for the last frame.
        gint64 duration = 0;
        bool ended = false;
        {
            std::lock_guard lock(reading.lock);
            ended = reading.ended;
            reading.ended = false;
        }
        if (!ended && gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && GstClockTime(duration) > kEndRead)
            gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), duration - gint64(kEndRead));
        whole = ended || WaitUntil(pipeline, reading, deadline, [&] { return reading.ended; });
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);

    stamps.starts = ShowingOrder(reading.first);
    // Decoding stamps run ahead of the showing ones where frames are reordered: the first
    // frame's start is the earliest start the packets tell, not the first decoding stamp.
    int keys = 0;
    GstClockTime latestRead = GST_CLOCK_TIME_NONE;
    for (const Packet& packet : reading.first) {
        const GstClockTime start = KnownStart(packet);
        if (GST_CLOCK_TIME_IS_VALID(start) && (!GST_CLOCK_TIME_IS_VALID(stamps.first) || start < stamps.first))
            stamps.first = start;
        if (GST_CLOCK_TIME_IS_VALID(start) && (!GST_CLOCK_TIME_IS_VALID(latestRead) || start > latestRead))
            latestRead = start;
        if (packet.key && ++keys == 2 && !GST_CLOCK_TIME_IS_VALID(stamps.secondKey))
            stamps.secondKey = start;
    }
    if (!GST_CLOCK_TIME_IS_VALID(stamps.secondKey) && GST_CLOCK_TIME_IS_VALID(latestRead))
        stamps.secondKey = latestRead + 1;
    stamps.announced = reading.announced;
    // Such a demuxer cannot time the frames before its first clock reference and gives them
    // no stamps: they are shown before the first stamped frame, a frame interval apart.
    const auto stamped = std::find_if(reading.first.begin(), reading.first.end(), [](const Packet& packet) {
        return GST_CLOCK_TIME_IS_VALID(KnownStart(packet));
    });
    const GstClockTime unstamped = GstClockTime(stamped - reading.first.begin());
    const GstClockTime interval = TypicalFrameInterval(stamps.starts, stamps.announced);
    if (lateTables && GST_CLOCK_TIME_IS_VALID(stamps.first) && stamps.first >= unstamped * interval)
        stamps.first -= unstamped * interval;
    if (whole)
        stamps.last = reading.latest;
    qCDebug(lcGraph) << "stamps of" << uri << ":" << stamps.starts.size() << "frames read, the first starts at" << stamps.first
                     << "ns, the second key frame at" << stamps.secondKey << "ns, the last at" << stamps.last << "ns"
                     << (whole ? "" : "(the end was not reached)");
    return stamps;
}
