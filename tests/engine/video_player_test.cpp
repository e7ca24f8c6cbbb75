/*
 * Opens short clips, sound files and timelines in a CVideoPlayer and checks what the player, its
 * graph and its listener report. The shared fixture starts the player's worker with a counting
 * listener and afterwards closes the player while that worker still runs. State changes and seeks
 * finish later than the calls that ask for them, so tests let the graph settle with WaitForState
 * before they read its state or the picture, and poll with a time limit for what happens during
 * play. Where a switch promises its result on return, the value is read without such a wait. Times
 * are given in multiples of kFrame, so 7 * kFrame is where frame 7 of the 50-frame clip starts.
 */
#include "deinterlace/deinterlace_element.h"
#include "engine/video_player.h"
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "tests/graph/graph_fixture.h"
#include "tests/graph/silent_clip_fixture.h"
#include "tests/row_name.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr REFERENCE_TIME kFrame = kClipFrameTime;

// Written by the player's worker and read by the test's thread, hence the atomics.
class EndCounter : public IPlayerListener {
public:
    void OnEndOfMedia(CVideoPlayer* player) override
    {
        // Stored before the count goes up: a test waits for ends above 0 and then reads onWorker,
        // which must be set by then.
        onWorker = std::this_thread::get_id() != mainThread;
        player->Graph(); // the player is handed back
        ++ends;
    }
    std::atomic<int> ends = 0;
    std::atomic<bool> onWorker = false;
    // Taken when the listener is constructed, on the test's thread, and not written afterwards, so
    // the worker may read it without an atomic.
    std::thread::id mainThread = std::this_thread::get_id();
};

// Waits up to five seconds for `done`.
template <typename Condition>
bool WaitUntil(Condition done)
{
    // 500 rounds of 10 ms make the five seconds; the time spent in the condition itself comes on
    // top.
    for (int i = 0; i < 500; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One more look after the last sleep, so a condition that came true during those 10 ms still
    // counts.
    return done();
}

// Fixture for the player tests: a player with a window and a running worker, on top of the clip
// and folder the base class provides.
class VideoPlayerTest : public SilentClipTest {
protected:
    void SetUp() override
    {
        // This override takes the place of the base's SetUp, so that one has to be called by hand,
        // before a test uses the clip.
        SilentClipTest::SetUp();
        m_player.SetVideoWindow(&m_owner);
        m_player.StartMonitor(&m_listener);
    }
    void TearDown() override
    {
        // Close waits for the worker to answer. With the monitor stopped first nobody would, and
        // Close would throw kHandshakeTimeout after about three seconds, as the last test shows.
        m_player.Close();
        m_player.StopMonitor();
    }

    // Writes the text as UTF-8 into the test's folder and returns the path. The QFile closes as
    // the function returns, so the content is on disk before the caller opens it.
    QString WriteFile(const char* name, const QString& text)
    {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    QWidget m_owner;
    EndCounter m_listener;
    // Declared after the window and the listener whose addresses it receives: members are
    // destroyed in reverse order, so both outlive the player.
    CVideoPlayer m_player;
};

// Follows the player from no media through Open to Close. Without a file the getters answer with
// plain values, -1 for the duration and 1.0 for the rate, and Close brings the state and the file
// name back to empty.
TEST_F(VideoPlayerTest, OpensPausedOnTheFirstFrame)
{
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::NoMedia);
    EXPECT_EQ(m_player.GetDuration(), -1) << "no media, no duration, no exception";
    EXPECT_DOUBLE_EQ(m_player.GetRate(), 1.0);
    m_player.Open(m_clip);
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::Paused);
    EXPECT_EQ(m_player.GetFileName(), m_clip);
    EXPECT_EQ(m_player.GetDuration(), 50 * kFrame);
    EXPECT_EQ(m_player.GetFrameTime(), kFrame);
    EXPECT_EQ(ShownFrame(m_player.Graph()), 0);
    m_player.Close();
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::NoMedia);
    EXPECT_EQ(m_player.GetFileName(), QString());
}

// A failed Open throws, but it must leave nothing behind that keeps the same player from opening a
// good file next.
TEST_F(VideoPlayerTest, AFileThatCannotBeOpenedLeavesThePlayerClosed)
{
    EXPECT_THROW(m_player.Open(WriteFile("notes.avi", QStringLiteral("not a video"))), CComException);
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::NoMedia);
    m_player.Open(m_clip);
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::Paused) << "and ready for the next file";
}

// One seek: the marks to set first, the time asked for, whether the marks bind it, and the time it
// must land on.
struct SeekCase {
    const char* name;
    REFERENCE_TIME begin, end; // -1: no selection
    REFERENCE_TIME asked;
    bool useMarks;
    REFERENCE_TIME landed;
};

// The parameter comes in through WithParamInterface because TestWithParam would bring a second
// ::testing::Test base beside the fixture's own.
class VideoPlayerSeek : public VideoPlayerTest, public ::testing::WithParamInterface<SeekCase> { };

TEST_P(VideoPlayerSeek, ClampsToTheMediaAndTheMarks)
{
    const SeekCase& row = GetParam();
    m_player.Open(m_clip);
    // A begin of -1 leaves the selection unset, so the media alone limits the seek.
    if (row.begin >= 0) {
        ASSERT_TRUE(m_player.SetSelection(row.begin, row.end));
    }
    // SeekTo returns the clamped time at once; the position is compared only after the graph has
    // settled.
    EXPECT_EQ(m_player.SeekTo(row.asked, row.useMarks), row.landed);
    m_player.Graph().WaitForState();
    EXPECT_EQ(m_player.GetPosition(), row.landed);
}

// With marks at 10 and 20, asking for 30 lands on 20. The last row asks the same with the marks
// ignored and gets 30, which is within the 50 frames of the media. Without marks, -5 becomes 0 and
// 99 becomes 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoPlayerSeek,
    ::testing::Values(
        SeekCase { "Negative", -1, -1, -5 * kFrame, true, 0 },
        SeekCase { "BeyondTheEnd", -1, -1, 99 * kFrame, true, 50 * kFrame },
        SeekCase { "Inside", -1, -1, 7 * kFrame, true, 7 * kFrame },
        SeekCase { "BeforeTheBegin", 10 * kFrame, 20 * kFrame, 3 * kFrame, true, 10 * kFrame },
        SeekCase { "AfterTheEnd", 10 * kFrame, 20 * kFrame, 30 * kFrame, true, 20 * kFrame },
        SeekCase { "MarksIgnored", 10 * kFrame, 20 * kFrame, 30 * kFrame, false, 30 * kFrame }),
    RowName());

// SetSelection refuses a bad pair and returns false, while SetBeginMark and SetEndMark accept the
// new mark and move the other one out of its way.
TEST_F(VideoPlayerTest, MarksFollowTheRules)
{
    REFERENCE_TIME begin = 0, end = 0;
    EXPECT_FALSE(m_player.SetSelection(0, kFrame)) << "nothing is open";
    m_player.Open(m_clip);
    // The last of the 50 frames starts at 49 * kFrame, so a selection from 0 to there already
    // reaches it and counts as the whole media.
    EXPECT_FALSE(m_player.SetSelection(0, 49 * kFrame)) << "the whole media is no selection";
    EXPECT_FALSE(m_player.GetSelection(begin, end));
    EXPECT_FALSE(m_player.SetSelection(20 * kFrame, 10 * kFrame));

    ASSERT_TRUE(m_player.SetSelection(10 * kFrame, 20 * kFrame));
    // The marks are at 10 and 20; an end at 5 lies before the begin, so the pair becomes 0 and 5.
    EXPECT_TRUE(m_player.SetEndMark(5 * kFrame)) << "an end before the begin moves the begin to 0";
    EXPECT_TRUE(m_player.GetSelection(begin, end));
    EXPECT_EQ(begin, 0);
    EXPECT_EQ(end, 5 * kFrame);
    // From 0 and 5, a begin at 30 lies behind the end, so the pair becomes 30 and 50.
    EXPECT_TRUE(m_player.SetBeginMark(30 * kFrame)) << "a begin after the end moves the end to the duration";
    m_player.GetSelection(begin, end);
    EXPECT_EQ(begin, 30 * kFrame);
    EXPECT_EQ(end, 50 * kFrame);

    // 40 lies between the marks 30 and 50. The position stays there when the selection is cleared,
    // so the change in IsInSelection comes from the marks alone.
    m_player.SeekTo(40 * kFrame, true);
    EXPECT_TRUE(m_player.IsInSelection());
    m_player.ClearSelection();
    EXPECT_FALSE(m_player.IsInSelection());
}

TEST_F(VideoPlayerTest, IsAtEndHalfAFrameBeforeTheEndMarkOrTheDuration)
{
    m_player.Open(m_clip);
    ASSERT_TRUE(m_player.SetSelection(0, 20 * kFrame));
    // The first pass measures against the end mark at 20 frames, the second against the duration
    // of 50, because the selection is cleared at the end of the pass.
    for (const REFERENCE_TIME end : { 20 * kFrame, 50 * kFrame }) {
        SCOPED_TRACE(end);
        // One unit of REFERENCE_TIME, 100 ns, before the limit is not yet the end; the limit
        // itself is.
        m_player.SetPosition(end - kFrame / 2 - 1);
        EXPECT_FALSE(m_player.IsAtEnd());
        m_player.SetPosition(end - kFrame / 2);
        EXPECT_TRUE(m_player.IsAtEnd());
        m_player.ClearSelection();
    }
}

// Plays a selection of five frames and expects the end to be reported from the worker, not from
// the thread that called Run.
TEST_F(VideoPlayerTest, TheEndOfASelectionTellsTheListenerOnTheWorker)
{
    m_player.Open(m_clip);
    ASSERT_TRUE(m_player.SetSelection(5 * kFrame, 10 * kFrame));
    m_player.SeekTo(5 * kFrame, true);
    m_player.Graph().WaitForState();
    m_player.Run();
    ASSERT_TRUE(WaitUntil([&] { return m_listener.ends > 0; }));
    EXPECT_TRUE(m_listener.onWorker);
    // The end mark is at 10; the reported position may be up to one frame short of it.
    EXPECT_GE(m_player.GetPosition(), 9 * kFrame);
}

// With continuous play on, reaching the end mark jumps back to the begin mark: the listener hears
// of no end and the player stays running.
TEST_F(VideoPlayerTest, ContinuousPlayLoopsFromTheEndMarkToTheBeginMark)
{
    m_player.Open(m_clip);
    m_player.SetContinuous(true);
    ASSERT_TRUE(m_player.SetSelection(20 * kFrame, 25 * kFrame));
    m_player.SeekTo(20 * kFrame, true);
    m_player.Graph().WaitForState();
    m_player.Run();
    // Past the end mark once, then back near the begin mark: a loop.
    ASSERT_TRUE(WaitUntil([&] { return m_player.GetPosition() >= 23 * kFrame; }));
    // Play only moves forward, so a position below 22 after one of at least 23 can come only from
    // the jump back.
    ASSERT_TRUE(WaitUntil([&] { return m_player.GetPosition() < 22 * kFrame; }));
    EXPECT_GE(m_player.GetPosition(), 20 * kFrame);
    EXPECT_EQ(m_listener.ends, 0);
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::Running);
    m_player.Pause();
    m_player.Graph().WaitForState();
    const int frame = ShownFrame(m_player.Graph());
    EXPECT_GE(frame, 20) << "the frame shown after the loop lies in the selection";
    // The selection ends at 25; the limit leaves one frame beyond it.
    EXPECT_LE(frame, 26);
}

// The rate as written into the timeline's framerate attribute, and the frame time the player must
// report for it.
struct TimelineRate {
    const char* name;
    const char* frameRate;
    REFERENCE_TIME frameTime;
};

class VideoPlayerTimeline : public VideoPlayerTest, public ::testing::WithParamInterface<TimelineRate> { };

TEST_P(VideoPlayerTimeline, TakesTheFrameTimeFromTheFirstGroup)
{
    const TimelineRate& row = GetParam();
    // Both values go into one arg call, so a percent sign in the clip's path is not taken for a
    // place to fill.
    m_player.Open(WriteFile("cut.xtl", QStringLiteral(R"(<timeline><group type="video" framerate="%1"><track>)"
                                                      R"(<clip src="%2" start="0" stop="1"/></track></group></timeline>)")
                                           .arg(QString::fromLatin1(row.frameRate), m_clip)));
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::Paused);
    EXPECT_EQ(m_player.GetFrameTime(), row.frameTime);

    // A file of another kind after a timeline: the timeline's frame time is gone with it.
    m_player.Open(m_clip);
    EXPECT_EQ(m_player.GetFrameTime(), kFrame);
}

INSTANTIATE_TEST_SUITE_P(Rates, VideoPlayerTimeline,
                         ::testing::Values(TimelineRate { "Thirty", "30", 333333 + 83333 }, TimelineRate { "TwentyFive", "25", 400000 }),
                         RowName());

// Method 3 doubles the rate, so the frame time read after the switch shows that the filter is
// really at work and not just present in the graph.
TEST_F(VideoPlayerTest, DeinterlacingGoesInAndOutWhileRunning)
{
    m_player.SetDeinterlaceSettings(3, 1, 0);
    m_player.Open(m_clip);
    m_player.Run();
    m_player.Graph().WaitForState();

    ASSERT_TRUE(m_player.SetDeinterlace(true));
    EXPECT_TRUE(m_player.IsDeinterlace());
    GstPtr<GstElement> filter = m_player.Graph().FindFilterByInterface(DeInterlaceElementType());
    ASSERT_TRUE(filter);
    int method = 0;
    QueryDeInterlaceConfig(filter.Get())->GetMethod(&method);
    EXPECT_EQ(method, 3);
    m_player.Graph().WaitForState();
    EXPECT_EQ(m_player.Graph().GetState(), kStateRunning) << "the graph runs again";
    EXPECT_EQ(m_player.GetFrameTime(), kFrame / 2) << "double rate: half a source frame";

    // The filter is already in the graph. The new method is read back through the same element, so
    // the settings have to reach it without its being put in afresh.
    m_player.SetDeinterlaceSettings(1, 2, 3);
    QueryDeInterlaceConfig(filter.Get())->GetMethod(&method);
    EXPECT_EQ(method, 1) << "settings reach the filter at once";

    ASSERT_TRUE(m_player.SetDeinterlace(false));
    EXPECT_FALSE(m_player.Graph().FindFilterByInterface(DeInterlaceElementType()));
    m_player.Graph().WaitForState();
    EXPECT_EQ(m_player.Graph().GetState(), kStateRunning);
}

// The deinterlacer takes RGB only, so a converter goes in front of it; it must go out with
// it, or every round on and off leaves one more and the renderer converts for nothing.
TEST_F(VideoPlayerTest, DeinterlacingOffLeavesTheChainAsItWas)
{
    m_player.Open(m_clip);
    CGraphWrapper& graph = m_player.Graph();
    const GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    const GstPtr<GstElement> source = graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT);
    // Without a source the comparisons below would set one null against another and prove nothing.
    ASSERT_TRUE(source);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(m_player.SetDeinterlace(true));
        // While deinterlacing is on, something else has to feed the renderer; otherwise finding
        // the old source again after switching off would say little.
        EXPECT_NE(graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT).Get(), source.Get());
        ASSERT_TRUE(m_player.SetDeinterlace(false));
        EXPECT_EQ(graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT).Get(), source.Get());
    }
    m_player.Run();
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateRunning);
}

// Each switch restarts the graph; the next comes before it has settled.
TEST_F(VideoPlayerTest, DeinterlacingSwitchedInQuickSuccessionLeavesItRunning)
{
    m_player.Open(m_clip);
    m_player.Run();
    // Even rounds switch on and odd ones off, so six rounds end with the filter out. No
    // WaitForState stands between them, on purpose.
    for (int round = 0; round < 6; ++round)
        ASSERT_TRUE(m_player.SetDeinterlace(round % 2 == 0));
    m_player.Graph().WaitForState();
    EXPECT_EQ(m_player.Graph().GetState(), kStateRunning);
}

// SetDeinterlace without an open file succeeds and is remembered. It is tried on a player that
// never had a file, after Close and after a failed Open, and the next file must then open with the
// filter in place.
TEST_F(VideoPlayerTest, TheDeinterlaceWishComesAlongToTheNextFile)
{
    CVideoPlayer fresh;
    EXPECT_TRUE(fresh.SetDeinterlace(true)) << "without a graph the wish is kept";
    m_player.Open(m_clip);
    m_player.Close();
    m_player.SetDeinterlaceSettings(3, 1, 0);
    EXPECT_TRUE(m_player.SetDeinterlace(true)) << "after a file the wish is kept";
    // Taken back before the failing Open, so that the wish found later can only come from the call
    // made after the failure.
    EXPECT_TRUE(m_player.SetDeinterlace(false));
    EXPECT_THROW(m_player.Open(WriteFile("notes.avi", QStringLiteral("not a video"))), CComException);
    EXPECT_TRUE(m_player.SetDeinterlace(true)) << "after a file that could not be opened as well";
    m_player.Open(m_clip);
    EXPECT_TRUE(m_player.Graph().FindFilterByInterface(DeInterlaceElementType()));
    // Method 3, set while no file was open, is in effect: double rate halves the frame time.
    EXPECT_EQ(m_player.GetFrameTime(), kFrame / 2) << "known as soon as the file is open";
    EXPECT_FALSE(m_player.IsAtEnd());
    EXPECT_GE(ShownFrame(m_player.Graph()), 0);
}

// The state in which deinterlacing is switched. The value is compared with CVideoPlayer's
// constants and with the graph's own state, so the two sets of numbers have to agree.
struct SwitchRow {
    const char* name;
    int state;
};

class DeinterlaceSwitch : public VideoPlayerTest, public ::testing::WithParamInterface<SwitchRow> { };

// The view asks for the frame time at once: both ways the switch returns with it known.
TEST_P(DeinterlaceSwitch, ReturnsWithTheFrameTimeKnownAndTheStateKept)
{
    const int state = GetParam().state;
    m_player.SetDeinterlaceSettings(3, 1, 0);
    m_player.Open(m_clip);
    m_player.SeekTo(10 * kFrame, false);
    // Open leaves the player paused, so the Paused row needs no call here.
    if (state == CVideoPlayer::Stopped)
        m_player.Stop();
    else if (state == CVideoPlayer::Running)
        m_player.Run();
    m_player.Graph().WaitForState();

    ASSERT_TRUE(m_player.SetDeinterlace(true));
    // Read without waiting for the graph: the switch itself must not return before the new frame
    // time is known.
    EXPECT_EQ(m_player.GetFrameTime(), kFrame / 2);
    ASSERT_TRUE(m_player.SetDeinterlace(false));
    EXPECT_EQ(m_player.GetFrameTime(), kFrame) << "not the doubled rate the renderer had";
    m_player.Graph().WaitForState();
    EXPECT_EQ(m_player.Graph().GetState(), state);
}

// The deinterlacer takes RGB only: the converter the graph put in front of it goes with it.
TEST_P(DeinterlaceSwitch, OffLeavesNoConverterBehindAndPlaysOn)
{
    const int state = GetParam().state;
    m_player.Open(m_clip);
    CGraphWrapper& graph = m_player.Graph();
    // Counted before the first switch, since the graph may hold converters that have nothing to do
    // with the deinterlacer.
    const int converters = AddedConverters(graph);
    ASSERT_TRUE(m_player.SetDeinterlace(true));
    // Makes sure that a converter did come in with the filter; otherwise the equal count after
    // switching off would prove nothing.
    ASSERT_GT(AddedConverters(graph), converters);
    if (state == CVideoPlayer::Stopped)
        m_player.Stop();
    else if (state == CVideoPlayer::Running)
        m_player.Run();
    graph.WaitForState();

    ASSERT_TRUE(m_player.SetDeinterlace(false));
    EXPECT_EQ(AddedConverters(graph), converters);
    EXPECT_EQ(graph.GetState(), state);
    // Whatever the state was, the graph must still be able to play: five more frames from here
    // show that data flows again.
    m_player.Run();
    const REFERENCE_TIME from = m_player.GetPosition();
    EXPECT_TRUE(WaitUntil([&] { return m_player.GetPosition() >= from + 5 * kFrame; })) << "plays on";
}

INSTANTIATE_TEST_SUITE_P(States, DeinterlaceSwitch,
                         ::testing::Values(SwitchRow { "Stopped", CVideoPlayer::Stopped }, SwitchRow { "Paused", CVideoPlayer::Paused },
                                           SwitchRow { "Running", CVideoPlayer::Running }),
                         RowName());

// A file of sound alone, 2 s of a tone.
QString SoundFile(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("tone.wav"));
    // 50 buffers of 1764 samples are 88200 samples, which at 44100 a second last 2 s. The limited
    // number of buffers makes the source end the stream by itself, and that lets wavenc finish the
    // file.
    const QString description = QStringLiteral("audiotestsrc num-buffers=50 samplesperbuffer=1764 ! audio/x-raw,rate=44100 ! wavenc ! filesink location=\"%1\"").arg(path);
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), nullptr);
    if (!pipeline)
        return {};
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // The end of stream appears on the bus once the sink has received it, so the file is then
    // fully written. After ten seconds without it or an error the result is null.
    GstMessage* done = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool written = done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS;
    if (done)
        gst_message_unref(done);
    gst_object_unref(bus);
    // An element has to be in the NULL state before its last reference goes; this also closes the
    // file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    // An empty path tells the caller that the file was not written; the test asserts on it.
    return written ? path : QString();
}

TEST_F(VideoPlayerTest, DeinterlacingASoundOnlyFileLeavesItPlaying)
{
    const QString sound = SoundFile(m_folder);
    ASSERT_FALSE(sound.isEmpty());
    m_player.Open(sound);
    m_player.Run();
    m_player.Graph().WaitForState();
    EXPECT_FALSE(m_player.SetDeinterlace(true)) << "there is no picture to deinterlace";
    EXPECT_FALSE(m_player.IsDeinterlace());
    m_player.Graph().WaitForState();
    // The refused switch must not leave the graph stopped or paused.
    EXPECT_EQ(m_player.Graph().GetState(), kStateRunning);
}

// Refuses every format offered to a deinterlace filter the graph takes in.
void RefuseFormatsOfDeinterlacers(GstBin* graph)
{
    // Answers format queries in place of the pad. HANDLED keeps the pad's own handler from
    // running, so the empty answer stands. The lambda captures nothing, which lets the unary plus
    // below turn it into the plain function pointer GStreamer takes.
    static const auto refuse = [](GstPad*, GstPadProbeInfo* info, gpointer) {
        GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
        if (GST_QUERY_TYPE(query) == GST_QUERY_CAPS) {
            GstCaps* none = gst_caps_new_empty();
            gst_query_set_caps_result(query, none);
            // The query holds its own reference to the caps, so the one made here is released.
            gst_caps_unref(none);
            return GST_PAD_PROBE_HANDLED;
        }
        // A direct question whether one format is accepted gets a no as well, so neither way of
        // negotiating can succeed.
        if (GST_QUERY_TYPE(query) == GST_QUERY_ACCEPT_CAPS) {
            gst_query_set_accept_caps_result(query, FALSE);
            return GST_PAD_PROBE_HANDLED;
        }
        // Other queries go on to the pad as usual.
        return GST_PAD_PROBE_OK;
    };
    // Runs as an element is put into the bin, so the probe is in place before the linking that
    // follows.
    static const auto added = [](GstBin*, GstElement* element, gpointer) {
        if (!G_TYPE_CHECK_INSTANCE_TYPE(element, DeInterlaceElementType()))
            return;
        GstPad* input = gst_element_get_static_pad(element, "sink");
        gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM, +refuse, nullptr, nullptr);
        // Only the reference to the pad is given back; the probe stays on it.
        gst_object_unref(input);
    };
    g_signal_connect(graph, "element-added", G_CALLBACK(+added), nullptr);
}

// Makes the insertion fail while playing and checks that it is undone in full: same source in
// front of the renderer, same number of elements, same frame time, and play goes on.
TEST_F(VideoPlayerTest, AFilterThatCannotBeConnectedLeavesTheGraphAsItWas)
{
    m_player.Open(m_clip);
    CGraphWrapper& graph = m_player.Graph();
    const GstPtr<GstElement> renderer = graph.FindVideoRenderer();
    const GstPtr<GstElement> source = graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT);
    const int elements = GST_BIN_NUMCHILDREN(graph.GetGraphBuilder().Get());
    // Connected after the clip is open, so it affects only the deinterlacer that SetDeinterlace
    // adds later.
    RefuseFormatsOfDeinterlacers(graph.GetGraphBuilder().Get());
    m_player.Run();
    graph.WaitForState();

    try {
        m_player.SetDeinterlace(true);
        // Reached only if nothing was thrown.
        ADD_FAILURE() << "the insertion failed";
    } catch (const CComException& e) {
        EXPECT_EQ(e.Error(), VFW_E_CANNOT_CONNECT) << "what the graph reported, at once";
    }
    EXPECT_FALSE(m_player.IsDeinterlace());
    EXPECT_FALSE(graph.FindFilterByInterface(DeInterlaceElementType()));
    EXPECT_EQ(graph.FindConnectedFilter(renderer.Get(), PINDIR_INPUT).Get(), source.Get());
    EXPECT_EQ(GST_BIN_NUMCHILDREN(graph.GetGraphBuilder().Get()), elements);
    EXPECT_EQ(m_player.GetFrameTime(), kFrame);
    graph.WaitForState();
    EXPECT_EQ(graph.GetState(), kStateRunning);
    const REFERENCE_TIME position = m_player.GetPosition();
    EXPECT_TRUE(WaitUntil([&] { return m_player.GetPosition() >= position + 5 * kFrame; })) << "the video plays on";
    // With the filter already out, switching off has nothing to remove and still succeeds.
    EXPECT_TRUE(m_player.SetDeinterlace(false));
}

// The refusal lasts only as long as full screen does: after leaving it the same call succeeds.
TEST_F(VideoPlayerTest, FullScreenRefusesDeinterlacing)
{
    m_owner.resize(320, 240);
    m_owner.show();
    m_player.Open(m_clip);
    ASSERT_TRUE(m_player.SetFullScreen(true));
    EXPECT_TRUE(m_player.IsFullScreen());
    EXPECT_FALSE(m_player.CanDeinterlace());
    EXPECT_FALSE(m_player.SetDeinterlace(true));
    EXPECT_FALSE(m_player.IsDeinterlace());
    m_player.SetFullScreen(false);
    EXPECT_TRUE(m_player.SetDeinterlace(true));
}

} // namespace

namespace {

TEST_F(VideoPlayerTest, AGraphWithoutStopPositionsIsPolledToTheEndMark)
{
    m_player.Open(m_clip);
    // With stop positions refused, the graph does not halt at the end mark by itself; the worker
    // has to notice it by looking at the position.
    m_player.Graph().RefuseStopPositions(true);
    ASSERT_TRUE(m_player.SetSelection(5 * kFrame, 15 * kFrame));
    m_player.SeekTo(5 * kFrame, true);
    m_player.Graph().WaitForState();
    m_player.Run();
    ASSERT_TRUE(WaitUntil([&] { return m_listener.ends > 0; }));
    const REFERENCE_TIME position = m_player.GetPosition();
    // A poll can tell of the mark only once the position has reached it, so the result lies from
    // 15 up to, but not including, 17 frames.
    EXPECT_GE(position, 15 * kFrame);
    EXPECT_LT(position, 15 * kFrame + 2 * kFrame) << "within one poll (one frame time) of the end mark";
}

// The end mark is polled once a frame however often the graph's events wake the worker.
TEST_F(VideoPlayerTest, ABusyBusDoesNotKeepThePollFromTheEndMark)
{
    m_player.Open(m_clip);
    m_player.Graph().RefuseStopPositions(true);
    ASSERT_TRUE(m_player.SetSelection(5 * kFrame, 15 * kFrame));
    m_player.SeekTo(5 * kFrame, true);
    m_player.Graph().WaitForState();
    GstPtr<GstBin> pipeline = m_player.Graph().GetGraphBuilder();
    GstBus* bus = gst_element_get_bus(GST_ELEMENT(pipeline.Get()));
    std::atomic<bool> chattering = true;
    std::thread chatter([&] {
        while (chattering) {
            // gst_bus_post takes over the message, so nothing is left to release here.
            gst_bus_post(bus, gst_message_new_application(GST_OBJECT(pipeline.Get()), gst_structure_new_empty("chatter")));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    m_player.Run();
    const bool told = WaitUntil([&] { return m_listener.ends > 0; });
    // Read before the chatter is stopped, so that the time the join takes does not count as
    // overrun.
    const REFERENCE_TIME position = m_player.GetPosition();
    chattering = false;
    chatter.join();
    gst_object_unref(bus);
    // Asserted only after the join: a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the program.
    ASSERT_TRUE(told);
    EXPECT_LT(position, 15 * kFrame + 2 * kFrame) << "told at the end mark, not at the end of the media";
}

TEST_F(VideoPlayerTest, ContinuousPlayWithoutASelectionLoopsToTheStart)
{
    m_player.Open(m_clip);
    m_player.SetContinuous(true);
    // Starts six frames before the end of the media, so the loop comes soon.
    m_player.SeekTo(44 * kFrame, true);
    m_player.Graph().WaitForState();
    m_player.Run();
    ASSERT_TRUE(WaitUntil([&] { return m_player.GetPosition() >= 47 * kFrame; }));
    // A position of exactly 0 is not enough: play must have moved on from the start again.
    ASSERT_TRUE(WaitUntil([&] { return m_player.GetPosition() > 0 && m_player.GetPosition() < 10 * kFrame; }));
    m_player.Pause();
    m_player.Graph().WaitForState();
    const int frame = ShownFrame(m_player.Graph());
    EXPECT_GE(frame, 0);
    // A wide limit, since play goes on between the last reading and the moment the pause takes
    // hold.
    EXPECT_LT(frame, 20) << "the frame shown after the loop comes from the start";
    EXPECT_EQ(m_listener.ends, 0);
}

// In a paused graph no new frames come by themselves, so putting the filter in has to bring frame
// 12 back to the screen without moving the position.
TEST_F(VideoPlayerTest, DeinterlacingGoesInWhilePausedAndShowsTheSameFrame)
{
    m_player.Open(m_clip);
    m_player.SeekTo(12 * kFrame, false);
    m_player.Graph().WaitForState();
    ASSERT_EQ(ShownFrame(m_player.Graph()), 12);
    m_player.SetDeinterlaceSettings(1, 1, 0);
    ASSERT_TRUE(m_player.SetDeinterlace(true));
    m_player.Graph().WaitForState();
    EXPECT_EQ(m_player.GetState(), CVideoPlayer::Paused);
    EXPECT_EQ(m_player.GetPosition(), 12 * kFrame);
    EXPECT_EQ(ShownFrame(m_player.Graph()), 12);
}

TEST_F(VideoPlayerTest, TwoPlayersEachHaveTheirOwnWorkerAndEvents)
{
    // Declared before the player that is given its address, so it is destroyed after it.
    EndCounter otherListener;
    CVideoPlayer other;
    other.StartMonitor(&otherListener);
    m_player.Open(m_clip);
    other.Open(m_clip);
    ASSERT_TRUE(other.SetSelection(2 * kFrame, 6 * kFrame));
    other.SeekTo(2 * kFrame, true);
    other.Graph().WaitForState();
    other.Run();
    ASSERT_TRUE(WaitUntil([&] { return otherListener.ends > 0; }));
    EXPECT_EQ(m_listener.ends, 0) << "the first player heard nothing of the second's end";
    // TearDown looks after m_player only; this one is shut down here, in the same order.
    other.Close();
    other.StopMonitor();
}

// A plain TEST, because the fixture would start a worker.
TEST(VideoPlayerWorker, AWorkerThatDoesNotAnswerTimesOutWithinTheLimit)
{
    CVideoPlayer player; // no worker started: nobody acknowledges
    const auto started = std::chrono::steady_clock::now();
    try {
        player.Close();
        FAIL() << "the handshake was answered";
    } catch (const CComException& e) {
        EXPECT_EQ(e.Error(), kHandshakeTimeout);
    }
    // The bounds allow for a limit of about three seconds: not much earlier, and no more than half
    // a second late. The steady clock keeps changes of the system time out of the measurement.
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    EXPECT_LT(waited, std::chrono::milliseconds(3500));
}

} // namespace
