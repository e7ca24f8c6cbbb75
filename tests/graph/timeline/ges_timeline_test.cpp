// GES first: its GIO headers clash with Qt's keywords.
#include <ges/ges.h>

#include "graph/timeline/ges_timeline.h"
#include "graph/timeline/xtl_reader.h"
#include "graph/timeline/xtl_sources.h"
#include "platform/errors/exception.h"
#include "tests/graph/silent_clip_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ten seconds in nanoseconds, the limit for both reaching PAUSED and waiting for a frame after a
// seek.
constexpr GstClockTime kTimeout = 10 * GST_SECOND;

// Plays a GES timeline into an appsink and reads the frame shown at chosen times.
// True when the sample is the frame that covers stream time `time`.
bool ShownAt(GstSample* sample, GstClockTime time)
{
    // The sample's buffer and segment stay owned by the sample, so nothing is released here.
    // Without a valid stamp and duration the covered span is unknown, and the sample counts as not
    // shown.
    const GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (!buffer || !segment || !GST_BUFFER_PTS_IS_VALID(buffer) || !GST_BUFFER_DURATION_IS_VALID(buffer))
        return false;
    // A buffer's stamp counts in its segment, while a seek position is stream time; the two can
    // only be compared after this conversion. A stamp outside the segment converts to
    // GST_CLOCK_TIME_NONE, which the next line turns into false.
    const GstClockTime start = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    // The end is exclusive, so a time on a frame boundary belongs to the later frame: at 25 frames
    // a second the frame from 0.96 s covers times up to, but not including, 1 s.
    return GST_CLOCK_TIME_IS_VALID(start) && start <= time && time < start + GST_BUFFER_DURATION(buffer);
}

// Pause has to succeed before the first FrameAt, so that the seek meets a pipeline that already
// holds a frame.
class TimelinePlayer {
public:
    explicit TimelinePlayer(GESTimeline* timeline) : m_pipeline(ges_pipeline_new())
    {
        // BGRx gives ReadFrameNumber one pixel layout whatever the decoder puts out, and
        // sync=false hands frames over without waiting for the clock. TRUE adds a ghost pad for
        // the open input, without which the bin could not be linked as a sink.
        GstElement* output = gst_parse_bin_from_description("videoconvert ! video/x-raw,format=BGRx ! appsink name=frames sync=false",
                                                            TRUE, nullptr);
        // The lookup returns a reference of its own, which the destructor gives back.
        m_sink = gst_bin_get_by_name(GST_BIN(output), "frames");
        ges_pipeline_preview_set_video_sink(m_pipeline, output);
        // Sound is discarded, so the tests need no audio device.
        ges_pipeline_preview_set_audio_sink(m_pipeline, gst_element_factory_make("fakesink", nullptr));
        ges_pipeline_set_timeline(m_pipeline, GES_TIMELINE(gst_object_ref(timeline)));
    }
    ~TimelinePlayer()
    {
        // Going to NULL stops the streaming threads; elements must not lose their last reference
        // while still running.
        gst_element_set_state(GST_ELEMENT(m_pipeline), GST_STATE_NULL);
        gst_object_unref(m_sink);
        gst_object_unref(m_pipeline);
    }

    bool Pause()
    {
        gst_element_set_state(GST_ELEMENT(m_pipeline), GST_STATE_PAUSED);
        // The change to PAUSED is asynchronous and completes when the sinks have their first data.
        // Running into the timeout reports ASYNC rather than SUCCESS, so it counts as a failure
        // just like an error.
        return gst_element_get_state(GST_ELEMENT(m_pipeline), nullptr, nullptr, kTimeout) == GST_STATE_CHANGE_SUCCESS;
    }

    // The number of the frame shown at `time`, -1 when none. The composition seeks on a
    // thread of its own, so the new frame is awaited by its time stamp.
    int FrameAt(GstClockTime time)
    {
        // FLUSH drops what is still queued from the old position. ACCURATE asks for the exact time
        // instead of a nearby key frame, which matters because most wanted frames lie between key
        // frames.
        if (!gst_element_seek_simple(GST_ELEMENT(m_pipeline), GST_FORMAT_TIME,
                                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), gint64(time)))
            return -1;
        // The monotonic clock counts microseconds and kTimeout nanoseconds: 10,000,000,000 / 1,000
        // gives 10,000,000.
        const gint64 deadline = g_get_monotonic_time() + gint64(kTimeout / GST_USECOND);
        while (g_get_monotonic_time() < deadline) {
            GstSample* sample = nullptr;
            // The property hands out a new reference, or null while the sink has no frame; each
            // one taken is released in the loop.
            g_object_get(m_sink, "last-sample", &sample, nullptr);
            if (sample) {
                // Right after the seek the sink may still hold the old frame. Its span does not
                // cover `time`, so it yields -1 and the loop looks again.
                const int frame = ShownAt(sample, time) ? ReadFrameNumber(sample) : -1;
                gst_sample_unref(sample);
                if (frame >= 0)
                    return frame;
            }
            g_usleep(5000);
        }
        return -1;
    }

private:
    GESPipeline* m_pipeline;
    GstElement* m_sink = nullptr;
};

using GesTimelineTest = SilentClipTest;

TEST_F(GesTimelineTest, PlaysTwoClipsOneAfterTheOtherWithTheRightFramesAtTheCut)
{
    // Clip one plays media 0..1 s, clip two media 0.4..1.4 s, from timeline second 1.
    const QByteArray xml = QStringLiteral(R"(<timeline><group type="video" framerate="25" width="320" height="240"><track>)"
                                          R"(<clip src="%1" start="0" stop="1" mstart="0"/>)"
                                          R"(<clip src="%1" start="1" stop="2" mstart="0.4"/>)"
                                          R"(</track></group></timeline>)")
                               .arg(m_clip)
                               .toUtf8();
    const GstPtr<GESTimeline> timeline = BuildGesTimeline(ReadXtl(xml));
    // The length comes from the clips' places on the timeline, 1 s + 1 s.
    EXPECT_EQ(ges_timeline_get_duration(timeline.Get()), 2 * GST_SECOND);

    TimelinePlayer player(timeline.Get());
    ASSERT_TRUE(player.Pause());
    // 0.5 s x 25 is 12.5, and frame 12 covers 0.48 to 0.52 s.
    EXPECT_EQ(player.FrameAt(GST_SECOND / 2), 12);
    EXPECT_EQ(player.FrameAt(GST_SECOND - GST_SECOND / 25), 24) << "last frame before the cut";
    // The cut itself belongs to the second clip, whose media begins at 0.4 s: 0.4 x 25 = 10.
    EXPECT_EQ(player.FrameAt(GST_SECOND), 10) << "first frame of the second clip";
    // 0.2 s past the cut is media time 0.6 s, frame 15.
    EXPECT_EQ(player.FrameAt(GST_SECOND + GST_SECOND / 5), 15);
}

TEST_F(GesTimelineTest, AClipWithALongerMediaSpanPlaysFaster)
{
    // One timeline second shows two media seconds.
    const QByteArray xml = QStringLiteral(R"(<timeline><group type="video" framerate="25"><track>)"
                                          R"(<clip src="%1" start="0" stop="1" mstart="0" mstop="2"/>)"
                                          R"(</track></group></timeline>)")
                               .arg(m_clip)
                               .toUtf8();
    const GstPtr<GESTimeline> timeline = BuildGesTimeline(ReadXtl(xml));
    // The timeline span sets the duration; the media span of two seconds only sets the speed.
    EXPECT_EQ(ges_timeline_get_duration(timeline.Get()), GST_SECOND);
    TimelinePlayer player(timeline.Get());
    ASSERT_TRUE(player.Pause());
    // At double speed, timeline second 0.5 shows media second 1, which is frame 25. At normal
    // speed it would be frame 12.
    EXPECT_EQ(player.FrameAt(GST_SECOND / 2), 25);
}

TEST_F(GesTimelineTest, AMissingSourceIsFoundBesideTheTimelineFile)
{
    const QString copy = m_folder.filePath(QStringLiteral("jump.mp4"));
    ASSERT_TRUE(QFile::copy(m_clip, copy));
    XtlTimeline timeline = ReadXtl(R"(<timeline><group type="video"><track>)"
                                   R"(<clip src="C:\Videos\jump.mp4" start="0" stop="1"/>)"
                                   R"(<clip src="jump.mp4" start="1" stop="2"/>)"
                                   R"(</track></group></timeline>)");
    // REPLACE writes the path that was found back into `src`; CHECK makes a source that stays
    // missing an error, as the next test shows.
    ValidateSourceNames(timeline, m_folder.path(), SFN_VALIDATEF_CHECK | SFN_VALIDATEF_REPLACE);
    // Of the Windows path only the file name is of use here: the backslashes have to count as
    // separators on every platform for jump.mp4 to be found in the folder.
    EXPECT_EQ(timeline.groups[0].layers[0].clips[0].src, QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(timeline.groups[0].layers[0].clips[1].src, QFileInfo(copy).absoluteFilePath());
}

TEST_F(GesTimelineTest, ASourceStillMissingNamesTheFile)
{
    XtlTimeline timeline = ReadXtl(R"(<timeline><group type="video"><track>)"
                                   R"(<clip src="/gone/away.avi" start="0" stop="1"/></track></group></timeline>)");
    try {
        ValidateSourceNames(timeline, m_folder.path(), SFN_VALIDATEF_CHECK | SFN_VALIDATEF_REPLACE);
        FAIL();
    } catch (const CComException& e) {
        QString text;
        e.GetErrorMessage(text, 1024);
        // The message has to carry the name as the timeline wrote it, so that the user can tell
        // which clip is meant.
        EXPECT_TRUE(text.contains(QStringLiteral("/gone/away.avi"))) << qPrintable(text);
    }
    // Without the check nothing is refused.
    ValidateSourceNames(timeline, m_folder.path(), 0);
}

TEST_F(GesTimelineTest, ASourceThatIsNoMediaIsRefusedWithItsName)
{
    // The file exists, so the refusal has to come from its content and not from a failed search
    // for the name.
    const QString text = m_folder.filePath(QStringLiteral("notes.avi"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video at all");
    // Closing writes out the buffered text before anything else opens the file.
    file.close();
    const QByteArray xml = QStringLiteral(R"(<timeline><group type="video"><track><clip src="%1" start="0" stop="1"/>)"
                                          R"(</track></group></timeline>)")
                               .arg(text)
                               .toUtf8();
    try {
        // Reading the XML does not need the media; the source is opened when the GES timeline is
        // built.
        BuildGesTimeline(ReadXtl(xml));
        FAIL();
    } catch (const CComException& e) {
        QString message;
        e.GetErrorMessage(message, 1024);
        EXPECT_TRUE(message.contains(text)) << qPrintable(message);
    }
}

} // namespace
