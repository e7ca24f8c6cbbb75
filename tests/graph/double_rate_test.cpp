// Double-rate deinterlacing through the real player: a paused frame shows only its first
// field, and once the player runs, that frame's second field is the next picture.

#include "deinterlace/deinterlace_element.h"
#include "engine/video_player.h"
#include "tests/graph/graph_fixture.h"
#include "tests/row_name.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr GstClockTime kField = 20 * GST_MSECOND;

class EndIgnored : public IPlayerListener {
public:
    void OnEndOfMedia(CVideoPlayer*) override { }
};

// The stream times of the pictures the renderer takes, after its own dropping of the frames
// before a seek's target (its probe comes first and hides what it drops).
class RendererIntake {
public:
    explicit RendererIntake(GstElement* renderer)
        : m_pad(gst_element_get_static_pad(renderer, "sink"))
        , m_probe(gst_pad_add_probe(m_pad, GST_PAD_PROBE_TYPE_BUFFER, &RendererIntake::OnBuffer, this, nullptr))
    {
    }
    ~RendererIntake()
    {
        gst_pad_remove_probe(m_pad, m_probe);
        gst_object_unref(m_pad);
    }
    RendererIntake(const RendererIntake&) = delete;
    RendererIntake& operator=(const RendererIntake&) = delete;

    std::vector<GstClockTime> Starts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_starts;
    }

    // Waits until a picture starting at or past `time` has come; false after `timeoutMs`.
    bool WaitForStart(GstClockTime time, int timeoutMs) const
    {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            const std::vector<GstClockTime> starts = Starts();
            if (!starts.empty() && starts.back() >= time)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    static GstPadProbeReturn OnBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer data)
    {
        auto* self = static_cast<RendererIntake*>(data);
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
        if (!event || !GST_BUFFER_PTS_IS_VALID(buffer)) {
            if (event)
                gst_event_unref(event);
            return GST_PAD_PROBE_OK;
        }
        const GstSegment* segment = nullptr;
        gst_event_parse_segment(event, &segment);
        const GstClockTime start = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        gst_event_unref(event);
        const std::lock_guard lock(self->m_mutex);
        self->m_starts.push_back(start);
        return GST_PAD_PROBE_OK;
    }

    GstPad* m_pad;
    gulong m_probe;
    mutable std::mutex m_mutex;
    std::vector<GstClockTime> m_starts;
};

// The pictures from `origin` on, up to the first that starts at or past `origin + time`.
std::vector<GstClockTime> PicturesUntil(const std::vector<GstClockTime>& starts, GstClockTime origin, GstClockTime time)
{
    std::vector<GstClockTime> pictures;
    for (const GstClockTime start : starts) {
        pictures.push_back(start - origin);
        if (start >= origin + time)
            break;
    }
    return pictures;
}

struct ClipRow {
    const char* name;
    ClipFormat format;
};

// The row's clip opened paused at double rate, as the player opens it.
class DoubleRatePlayback : public ::testing::TestWithParam<ClipRow> {
protected:
    void SetUp() override
    {
        const QString clip = TestClip(DefaultClip(GetParam().format));
        ASSERT_FALSE(clip.isEmpty());
        player.SetVideoWindow(&owner);
        player.StartMonitor(&listener);
        player.SetDeinterlaceSettings(3, 1, 0);
        ASSERT_TRUE(player.SetDeinterlace(true));
        player.Open(clip);
        ASSERT_TRUE(player.Graph().FindFilterByInterface(DeInterlaceElementType()));
        renderer = player.Graph().FindVideoRenderer();
        ASSERT_TRUE(renderer);
    }
    void TearDown() override
    {
        renderer = {};
        player.Close();
        player.StopMonitor();
    }

    QWidget owner;
    EndIgnored listener;
    CVideoPlayer player;
    GstPtr<GstElement> renderer;
};

// Also where the first frame does not start at a whole number of frame times (the camcorder
// clip's first picture is at 1.525 s).
TEST_P(DoubleRatePlayback, RunningFromAFreshOpenShowsTheFirstFramesSecondField)
{
    // Paused on opening: the first field of the first frame.
    const VideoFrameTimes paused = VideoRendererShownFrame(renderer.Get());
    ASSERT_NE(paused.start, GST_CLOCK_TIME_NONE);
    EXPECT_EQ(paused.duration, kField);
    EXPECT_EQ(player.GetPosition(), 0);
    {
        const RendererIntake intake(renderer.Get());
        player.Run();
        EXPECT_TRUE(intake.WaitForStart(paused.start + 2 * kField, 10000));
        player.Pause();
        EXPECT_EQ(PicturesUntil(intake.Starts(), paused.start, 2 * kField), (std::vector<GstClockTime> { kField, 2 * kField }));
    }
}

// A paused seek into the file shows the first field of the frame covering the time, wherever
// in the frame the time lies; running from there shows that frame's second field next.
TEST_P(DoubleRatePlayback, RunningAfterAPausedSeekShowsTheFramesSecondField)
{
    constexpr REFERENCE_TIME kFrame = 2 * kField / 100;
    struct Into {
        const char* where;
        REFERENCE_TIME offset;
    };
    constexpr Into kInto[] = { { "its start", 0 }, { "its first field", kFrame / 4 }, { "its second field", kFrame * 3 / 4 } };
    int frame = 30;
    for (const Into& into : kInto) {
        player.SeekTo(frame * kFrame + into.offset, false);
        player.Graph().WaitForState();
        const VideoFrameTimes paused = VideoRendererShownFrame(renderer.Get());
        ASSERT_NE(paused.start, GST_CLOCK_TIME_NONE) << into.where;
        // Paused, the next picture is the next frame's first field.
        EXPECT_EQ(paused.next - paused.start, 2 * kField) << into.where;
        const RendererIntake intake(renderer.Get());
        player.Run();
        EXPECT_TRUE(intake.WaitForStart(paused.start + 2 * kField, 10000)) << into.where;
        player.Pause();
        EXPECT_EQ(PicturesUntil(intake.Starts(), paused.start, 2 * kField), (std::vector<GstClockTime> { kField, 2 * kField })) << into.where;
        frame += 10;
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, DoubleRatePlayback, ::testing::Values(
    ClipRow { "Mp4H264", ClipFormat::Mp4H264 },
    ClipRow { "M2tsInterlaced", ClipFormat::M2tsInterlaced }
), RowName());

} // namespace
