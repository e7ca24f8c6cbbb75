// Frames shown again from the renderer's cache: steps and moves back show the frame a real
// seek shows, in every format, the engine answers every query as after a real seek, loops
// show their begin at once, and the cache keeps to its bound.

#include "engine/video_player.h"
#include "platform/video/frame_cache.h"
#include "settings/setting_keys.h"
#include "tests/graph/graph_fixture.h"
#include "tests/row_name.h"

#include <QWidget>

#include <gst/video/video.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr REFERENCE_TIME kFrame = kClipFrameTime;

class EndIgnored : public IPlayerListener {
public:
    void OnEndOfMedia(CVideoPlayer*) override { }
};

// What is on screen: the frame's number, its bytes and where it starts and ends.
struct Picture {
    int number = -1;
    QByteArray bytes;
    REFERENCE_TIME start = -1;
    REFERENCE_TIME next = -1;
    bool operator==(const Picture&) const = default;
};

// The visible pixels, row by row and plane by plane: padding holds whatever the memory held.
QByteArray PictureBytes(GstSample* sample)
{
    GstVideoInfo info;
    GstVideoFrame frame;
    QByteArray bytes;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))
        || !gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ))
        return bytes;
    for (guint plane = 0; plane < GST_VIDEO_FRAME_N_PLANES(&frame); ++plane) {
        const auto* data = static_cast<const char*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane));
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane);
        const int rowBytes = GST_VIDEO_FRAME_COMP_WIDTH(&frame, plane) * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, plane);
        for (int row = 0; row < GST_VIDEO_FRAME_COMP_HEIGHT(&frame, plane); ++row)
            bytes.append(data + row * stride, rowBytes);
    }
    gst_video_frame_unmap(&frame);
    return bytes;
}

Picture Shown(CVideoPlayer& player)
{
    Picture picture;
    GstPtr<GstElement> renderer = player.Graph().FindVideoRenderer();
    GstSample* sample = renderer ? VideoRendererLastSample(renderer.Get()) : nullptr;
    if (!sample)
        return picture;
    picture.number = ReadFrameNumber(sample);
    picture.bytes = PictureBytes(sample);
    gst_sample_unref(sample);
    player.Graph().GetShownFrame(picture.start, picture.next);
    return picture;
}

CFrameCache& CacheOf(CVideoPlayer& player)
{
    return VideoRendererFrameCache(player.Graph().FindVideoRenderer().Get());
}

// Whether the renderer shows a kept frame rather than the one its stream delivered last.
bool ShowsKeptFrame(CVideoPlayer& player)
{
    GstPtr<GstElement> renderer = player.Graph().FindVideoRenderer();
    return VideoRendererShownFrame(renderer.Get()).start != VideoRendererDeliveredFrame(renderer.Get()).start;
}

REFERENCE_TIME StartOf(int number) { return number * kFrame; }

// A clip of ten seconds and more with one key frame in 250, as cameras write them.
ClipRequest LongGop(ClipFormat format = ClipFormat::Mp4H264)
{
    ClipRequest request = DefaultClip(format);
    request.frames = 260;
    request.keyInterval = 250;
    request.audio = false;
    return request;
}

class FrameCacheTest : public ::testing::Test {
protected:
    FrameCacheTest()
    {
        m_player.SetVideoWindow(&m_owner);
        m_player.StartMonitor(&m_listener);
    }
    ~FrameCacheTest() override
    {
        m_player.Close();
        m_player.StopMonitor();
        SettingKeys::FrameCacheMB.Set(SettingKeys::FrameCacheMB.Default());
    }

    void OpenClip(const ClipRequest& request)
    {
        const QString clip = TestClip(request);
        ASSERT_FALSE(clip.isEmpty()) << FormatName(request.format);
        m_player.Open(clip);
    }

    QWidget m_owner;
    EndIgnored m_listener;
    CVideoPlayer m_player;
};

// The first step back decodes from the key frame, keeping what it decodes; the other 59
// come from the cache, the stream staying where that first step left it.
TEST_F(FrameCacheTest, SixtyStepsBackFromFrameTwoHundredOfALongGop)
{
    OpenClip(LongGop());
    m_player.SeekTo(StartOf(200), false);
    m_player.Graph().WaitForState();
    ASSERT_EQ(Shown(m_player).number, 200);
    int decoded = 0;
    for (int frame = 199; frame >= 140; --frame) {
        GstPtr<GstElement> renderer = m_player.Graph().FindVideoRenderer();
        const GstClockTime delivered = VideoRendererDeliveredFrame(renderer.Get()).start;
        EXPECT_EQ(m_player.StepFrame(-1, false), StartOf(frame));
        EXPECT_EQ(Shown(m_player).number, frame);
        EXPECT_EQ(m_player.GetPosition(), StartOf(frame));
        decoded += VideoRendererDeliveredFrame(renderer.Get()).start != delivered;
    }
    EXPECT_LE(decoded, 1) << "steps that had the graph decode";
}

// Moves back that come before the seek ahead of them has shown its frame, as a shuttle's do
// on a loaded machine: each shows its own frame once it returns, from the frames that seek
// decodes on its way, and no frame of a seek before it comes over it later.
TEST_F(FrameCacheTest, MovesBackWhileTheSeekBeforeStillDecodes)
{
    OpenClip(LongGop());
    m_player.SeekTo(StartOf(200), false);
    int wrong = 0;
    auto move = [&](int frame) {
        m_player.SeekTo(StartOf(frame), false);
        wrong += Shown(m_player).number != frame;
    };
    // Into the frames the seek to 200 decodes; then past them, where a move decodes from the
    // key frame, and back through what that move keeps.
    move(199);
    m_player.SeekTo(StartOf(150), false);
    for (int frame = 149; frame >= 140; --frame)
        move(frame);
    EXPECT_EQ(wrong, 0) << "moves whose frame was not shown when they returned";
    m_player.Graph().WaitForState();
    EXPECT_EQ(Shown(m_player).number, 140);
    EXPECT_EQ(m_player.GetPosition(), StartOf(140));
}

struct RunRow {
    const char* name;
    int from;
    std::vector<int> moves; // frames, signed, one step each
};

class FrameCacheRuns : public FrameCacheTest, public ::testing::WithParamInterface<RunRow> { };

// Back and forth over a few frames, as a movement is studied, past the frames kept and past
// the frame the stream holds.
TEST_P(FrameCacheRuns, ShowEveryFrameOnTheWay)
{
    const RunRow& row = GetParam();
    OpenClip(LongGop());
    m_player.SeekTo(StartOf(row.from), false);
    int expected = row.from;
    int wrong = 0;
    for (const int move : row.moves) {
        for (int i = 0; i < std::abs(move); ++i) {
            expected += move > 0 ? 1 : -1;
            m_player.StepFrame(move > 0 ? 1 : -1, false);
            wrong += Shown(m_player).number != expected || m_player.GetPosition() != StartOf(expected);
        }
    }
    EXPECT_EQ(wrong, 0) << "steps that showed another frame or position";
}

INSTANTIATE_TEST_SUITE_P(Moves, FrameCacheRuns,
                         ::testing::Values(RunRow { "WithinAFewFrames", 120, { -3, 3, -3, 3, -5, 2, -2, 5 } },
                                           RunRow { "PastTheStreamsFrame", 120, { -10, 15, -20, 30 } },
                                           RunRow { "DownToTheKeyFrameAndUp", 12, { -12, 6, -6, 20 } }),
                         RowName());

struct FormatRow {
    const char* name;
    ClipFormat format;
    bool deinterlace;
    int method;
    // Moves back that the cache answers at the least. Paused, a double-rate method shows the
    // first field of each frame alone: a step back lands between two such fields, which
    // neither the cache nor a seek has, and the seek shows the later one again. Program
    // streams seek by landing early and dropping: what they decode on the way may not be
    // whole pictures and is not kept, so their steps back come from the frames shown.
    int fromCache;
};

class FrameCacheExactness : public FrameCacheTest, public ::testing::WithParamInterface<FormatRow> { };

// What the cache shows for each position is, byte for byte and by its times, what a real
// seek shows there: after steps forward (the frames shown are kept), steps back over them
// and moves back beyond them (the seek back keeps what it decodes).
TEST_P(FrameCacheExactness, FramesFromTheCacheAreThoseARealSeekShows)
{
    const FormatRow& row = GetParam();
    ClipRequest request = DefaultClip(row.format);
    request.audio = false;
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty()) << FormatName(row.format);
    m_player.SetDeinterlaceSettings(row.method, 1, 0);
    m_player.SetDeinterlace(row.deinterlace);
    m_player.Open(clip);

    m_player.SeekTo(StartOf(30), false);
    m_player.Graph().WaitForState();
    for (int i = 0; i < 10; ++i)
        m_player.StepFrame(1, false);
    std::vector<REFERENCE_TIME> positions;
    std::vector<Picture> fromCache;
    int kept = 0;
    auto note = [&] {
        positions.push_back(m_player.GetPosition());
        fromCache.push_back(Shown(m_player));
        kept += ShowsKeptFrame(m_player);
    };
    for (int i = 0; i < 10; ++i) {
        m_player.StepFrame(-1, false);
        note();
    }
    for (int i = 0; i < 4; ++i) {
        m_player.SeekTo(m_player.GetPosition() - kFrame * 5 / 2, false);
        m_player.Graph().WaitForState();
        note();
    }
    EXPECT_GE(kept, row.fromCache) << "moves back shown from the cache";

    m_player.Graph().SetFrameCacheBound(0);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        m_player.SeekTo(positions[i], false);
        m_player.Graph().WaitForState();
        const Picture sought = Shown(m_player);
        EXPECT_GE(sought.number, 0);
        EXPECT_EQ(fromCache[i].number, sought.number) << "at " << positions[i];
        EXPECT_EQ(fromCache[i].start, sought.start) << "at " << positions[i];
        EXPECT_EQ(fromCache[i].next, sought.next) << "at " << positions[i];
        EXPECT_TRUE(fromCache[i].bytes == sought.bytes) << "the pictures differ at " << positions[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FrameCacheExactness,
                         ::testing::Values(FormatRow { "Mp4H264", ClipFormat::Mp4H264, false, 0, 12 },
                                           FormatRow { "AviH264Mp3", ClipFormat::AviH264Mp3, false, 0, 12 },
                                           FormatRow { "AviMpeg4Mp2", ClipFormat::AviMpeg4Mp2, false, 0, 12 },
                                           FormatRow { "MpegPs", ClipFormat::MpegPs, false, 0, 0 },
                                           FormatRow { "WebmVp8", ClipFormat::WebmVp8, false, 0, 12 },
                                           FormatRow { "DvAvi", ClipFormat::DvAvi, false, 0, 12 },
                                           FormatRow { "Mp4H264DoubleRate", ClipFormat::Mp4H264, true, 3, 0 },
                                           FormatRow { "DvAviOddField", ClipFormat::DvAvi, true, 1, 12 }),
                         RowName());

struct ChangeRow {
    const char* name;
    std::function<void(CVideoPlayer&)> change;
};

class FrameCacheChanges : public FrameCacheTest, public ::testing::WithParamInterface<ChangeRow> { };

// What changes the pictures empties the cache: no frame kept before is shown after.
TEST_P(FrameCacheChanges, EmptyTheCache)
{
    OpenClip(LongGop());
    m_player.SeekTo(StartOf(30), false);
    for (int i = 0; i < 3; ++i)
        m_player.StepFrame(-1, false);
    const GstClockTime time = FrameStart({}, 28) + 1;
    GstSample* before = CacheOf(m_player).Find(time);
    ASSERT_NE(before, nullptr);

    GetParam().change(m_player);
    GstSample* after = CacheOf(m_player).Find(time);
    EXPECT_TRUE(!after || gst_sample_get_buffer(after) != gst_sample_get_buffer(before));
    gst_sample_unref(before);
    if (after)
        gst_sample_unref(after);
}

INSTANTIATE_TEST_SUITE_P(Changes, FrameCacheChanges,
                         ::testing::Values(ChangeRow { "DeinterlacingOn", [](CVideoPlayer& player) { player.SetDeinterlace(true); } },
                                           ChangeRow { "DeinterlaceSettings", [](CVideoPlayer& player) {
                                                          player.SetDeinterlace(true);
                                                          player.StepFrame(-1, false);
                                                          player.SetDeinterlaceSettings(2, 0, 0);
                                                      } },
                                           ChangeRow { "ScalingMode", [](CVideoPlayer& player) { player.SetVideoScale(2); } }),
                         RowName());

struct BoundRow {
    const char* name;
    LONG megabytes;
};

class FrameCacheBoundTest : public FrameCacheTest, public ::testing::WithParamInterface<BoundRow> { };

// The setting bounds the cache; every step is right whatever it keeps.
TEST_P(FrameCacheBoundTest, HoldsAndStepsStayRight)
{
    const std::size_t bound = std::size_t(GetParam().megabytes) << 20;
    SettingKeys::FrameCacheMB.Set(GetParam().megabytes);
    OpenClip(LongGop());
    EXPECT_EQ(CacheOf(m_player).Bound(), bound);
    m_player.SeekTo(StartOf(100), false);
    int expected = 100;
    int wrong = 0;
    std::size_t most = 0;
    for (const int direction : { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 1, 1, 1 }) {
        expected += direction;
        m_player.StepFrame(direction, false);
        wrong += Shown(m_player).number != expected;
        EXPECT_LE(CacheOf(m_player).Bytes(), bound);
        most = std::max(most, CacheOf(m_player).Count());
    }
    EXPECT_EQ(wrong, 0);
    if (bound == 0) {
        EXPECT_EQ(most, 0u);
    } else {
        EXPECT_GT(most, 2u);
        EXPECT_LT(most, 100u) << "a small bound keeps a few frames, not every one decoded";
        GstSample* near = CacheOf(m_player).Find(FrameStart({}, expected) + 1);
        EXPECT_NE(near, nullptr) << "the frames near the position stay";
        if (near)
            gst_sample_unref(near);
    }
}

// 320 x 240 frames take about 115 kB: one megabyte holds eight of them.
INSTANTIATE_TEST_SUITE_P(Bounds, FrameCacheBoundTest, ::testing::Values(BoundRow { "OneMegabyte", 1 }, BoundRow { "Off", 0 }), RowName());

// Everything the engine answers, after each command.
struct Answers {
    REFERENCE_TIME position;
    bool atEnd;
    bool inSelection;
    int state;
    int graphState;
    REFERENCE_TIME begin;
    REFERENCE_TIME end;
    Picture picture;
    bool operator==(const Answers&) const = default;
};

Answers Ask(CVideoPlayer& player)
{
    Answers answers {};
    answers.position = player.GetPosition();
    answers.atEnd = player.IsAtEnd();
    answers.inSelection = player.IsInSelection();
    answers.state = player.GetState();
    answers.graphState = player.Graph().GetState();
    player.GetSelection(answers.begin, answers.end);
    answers.picture = Shown(player);
    return answers;
}

struct Command {
    const char* name;
    std::function<void(CVideoPlayer&)> run;
};

// One player with the cache, one without, given the same commands: every answer the same.
TEST_F(FrameCacheTest, AnswersAfterCachedMovesAreThoseAfterRealSeeks)
{
    const QString clip = TestClip(LongGop());
    ASSERT_FALSE(clip.isEmpty());
    CVideoPlayer real;
    real.StartMonitor(&m_listener);
    m_player.Open(clip);
    real.Open(clip);
    real.Graph().SetFrameCacheBound(0);

    auto back = [](int frames) { return [frames](CVideoPlayer& p) { p.SeekTo(p.GetPosition() - frames * kFrame, false); }; };
    const Command commands[] = {
        { "seek to frame 60", [](CVideoPlayer& p) { p.SeekTo(StartOf(60), false); } },
        { "step back", [](CVideoPlayer& p) { p.StepFrame(-1, false); } },
        { "step back again", [](CVideoPlayer& p) { p.StepFrame(-1, false); } },
        { "move back 100 ms", [](CVideoPlayer& p) { p.SeekTo(p.GetPosition() - 1000000, false); } },
        { "seek into the middle of a frame before", [](CVideoPlayer& p) { p.SeekTo(p.GetPosition() - kFrame * 3 / 2, false); } },
        { "step forward", [](CVideoPlayer& p) { p.StepFrame(1, false); } },
        { "mark the begin here", [](CVideoPlayer& p) { p.SetBeginMark(p.GetPosition()); } },
        { "mark the end 6 frames on", [](CVideoPlayer& p) { p.SetEndMark(p.GetPosition() + 6 * kFrame); } },
        { "seek 3 frames back, into the marks", back(3) },
        { "step back to the begin mark", [](CVideoPlayer& p) { p.StepFrame(-1, true); } },
        { "step back at the begin mark", [](CVideoPlayer& p) { p.StepFrame(-1, true); } },
        { "seek before the begin with marks", [](CVideoPlayer& p) { p.SeekTo(p.GetPosition() - 2 * kFrame, true); } },
        { "seek to the end mark", [](CVideoPlayer& p) { p.SeekTo(StartOf(1000), true); } },
        { "step back from the end mark", [](CVideoPlayer& p) { p.StepFrame(-1, true); } },
        { "clear the marks", [](CVideoPlayer& p) { p.ClearSelection(); } },
        { "seek to the end", [](CVideoPlayer& p) { p.SeekTo(p.GetDuration(), false); } },
        { "step back from the end", [](CVideoPlayer& p) { p.StepFrame(-1, false); } },
        { "step back near the end", [](CVideoPlayer& p) { p.StepFrame(-1, false); } },
        { "stop", [](CVideoPlayer& p) { p.Stop(); } },
        { "seek back while stopped", back(2) },
        { "pause", [](CVideoPlayer& p) { p.Pause(); } },
        { "step back after pausing", [](CVideoPlayer& p) { p.StepFrame(-1, false); } },
        { "stop and rewind", [](CVideoPlayer& p) { p.StopAndRewind(); } },
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        command.run(m_player);
        command.run(real);
        m_player.Graph().WaitForState();
        real.Graph().WaitForState();
        const Answers cached = Ask(m_player);
        const Answers sought = Ask(real);
        EXPECT_EQ(cached.position, sought.position);
        EXPECT_EQ(cached.atEnd, sought.atEnd);
        EXPECT_EQ(cached.inSelection, sought.inSelection);
        EXPECT_EQ(cached.state, sought.state);
        EXPECT_EQ(cached.graphState, sought.graphState);
        EXPECT_EQ(cached.begin, sought.begin);
        EXPECT_EQ(cached.end, sought.end);
        EXPECT_EQ(cached.picture.number, sought.picture.number);
        EXPECT_EQ(cached.picture.start, sought.picture.start);
        EXPECT_EQ(cached.picture.next, sought.picture.next);
    }
    real.Close();
    real.StopMonitor();
}

// Continuous play over 30 frames that begin long after a key frame: after the end frame the
// begin frame comes at once from the cache, not after the graph has decoded its way there.
TEST_F(FrameCacheTest, ALoopShowsItsBeginFrameRightAfterItsEndFrame)
{
    OpenClip(LongGop());
    constexpr int kBegin = 100;
    constexpr int kEnd = 129;
    m_player.SetContinuous(true);
    ASSERT_TRUE(m_player.SetSelection(StartOf(kBegin), StartOf(kEnd + 1) - 1));
    m_player.SeekTo(StartOf(kBegin), true);
    m_player.Graph().WaitForState();
    GstPtr<GstElement> renderer = m_player.Graph().FindVideoRenderer();
    m_player.Run();

    struct Seen {
        int number;
        GstBuffer* buffer; // identity only
    };
    std::vector<Seen> seen;
    std::vector<GstBuffer*> keptBegins;
    std::uint64_t count = VideoRendererFrameCount(renderer.Get());
    int seams = 0;
    while (seams < 3 && VideoRendererWaitForFrame(renderer.Get(), count, 3000)) {
        count = VideoRendererFrameCount(renderer.Get());
        GstSample* sample = VideoRendererLastSample(renderer.Get());
        const int number = ReadFrameNumber(sample);
        if (!seen.empty() && seen.back().number == kEnd && number != kEnd) {
            ++seams;
            GstSample* kept = CacheOf(m_player).Find(FrameStart({}, kBegin) + 1);
            keptBegins.push_back(kept ? gst_sample_get_buffer(kept) : nullptr);
            if (kept)
                gst_sample_unref(kept);
        }
        seen.push_back({ number, gst_sample_get_buffer(sample) });
        gst_sample_unref(sample);
    }
    m_player.Pause();
    ASSERT_EQ(seams, 3);
    std::size_t seam = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        if (seen[i - 1].number != kEnd || seen[i].number == kEnd)
            continue;
        EXPECT_EQ(seen[i].number, kBegin) << "after the end frame, seam " << seam;
        EXPECT_EQ(seen[i].buffer, keptBegins[seam]) << "the begin frame kept, seam " << seam;
        ++seam;
    }
    for (const Seen& frame : seen) {
        EXPECT_GE(frame.number, kBegin);
        EXPECT_LE(frame.number, kEnd);
    }
}

} // namespace
