// A coach and two athletes at the player: transport keys, marks and loops, two videos
// side by side, full screen.

#include "tests/e2e/e2e_fixture.h"
#include "tests/graph/test_media.h"

#include <QThread>

#include <algorithm>
#include <cstdlib>

namespace {

// 75 frames, 3 s at 25 frames a second.
QString CoachClip()
{
    return TestClip(DefaultClip(ClipFormat::Mp4H264));
}

} // namespace

// The checks form a chain: each starts from the frame the one before it left on screen, so a new
// step in between must put the position back.
TEST_F(PlayerJourney, CoachPlaysStepsAndSlowsAClip)
{
    const QString clip = CoachClip();
    ASSERT_FALSE(clip.isEmpty());
    StartPlayer({ clip });
    EXPECT_TRUE(WaitForFrame(0)) << "the first frame is shown";

    Key("space");
    // Polling samples the picture and may skip frames, so the wait is for any number past 5 and
    // not for one exact frame.
    EXPECT_TRUE(PollUntil([&] { return ShownFrame() > 5; }, 5000)) << "Space plays";
    Key("space");
    const int paused = SteadyFrame();
    ASSERT_GT(paused, 5) << "Space pauses";
    // Leaves room for the two steps to the right: from at most 69 they reach 71, short of the last
    // frame, 74.
    ASSERT_LT(paused, 70);

    Key("Right");
    EXPECT_TRUE(WaitForFrame(paused + 1));
    Key("Right");
    EXPECT_TRUE(WaitForFrame(paused + 2));
    Key("Left");
    EXPECT_TRUE(WaitForFrame(paused + 1));
    // WaitForFrame returns at the first sight of the number; only SteadyFrame shows that the
    // picture does not run on past it.
    EXPECT_EQ(SteadyFrame(), paused + 1) << "a step shows exactly one frame more or less";

    Key("End");
    EXPECT_TRUE(WaitForFrame(74)) << "End shows the last frame";
    Key("Home");
    EXPECT_TRUE(WaitForFrame(0)) << "Home shows the first frame";

    // At 25 % two seconds move the picture by about 12 frames; at the normal rate by 50.
    Key("ctrl+2");
    Key("space");
    const QList<int> slow = WatchFrames(2000);
    Key("space");
    ASSERT_FALSE(slow.isEmpty());
    // The spread does not depend on which samples were caught. Play starts at frame 0, so even the
    // normal rate, 50 frames in two seconds, would fit the clip and break the limit of 20.
    const int moved = *std::max_element(slow.begin(), slow.end()) - *std::min_element(slow.begin(), slow.end());
    EXPECT_GE(moved, 2) << "Ctrl+2 still plays";
    EXPECT_LE(moved, 20) << "Ctrl+2 plays at a quarter of the rate";
}

TEST_F(PlayerJourney, LoopStaysInsideTheMarks)
{
    const QString clip = CoachClip();
    ASSERT_FALSE(clip.isEmpty());
    StartPlayer({ clip });
    ASSERT_TRUE(WaitForFrame(0));
    // Waiting after every key puts the begin mark exactly on frame 10; the end mark then falls on
    // 10 + 25 = 35.
    for (int frame = 1; frame <= 10; ++frame) {
        Key("Right");
        ASSERT_TRUE(WaitForFrame(frame));
    }
    Key("ctrl+b");
    // One second on: 25 frames.
    Key("Next");
    ASSERT_TRUE(WaitForFrame(35));
    Key("ctrl+e");
    Key("ctrl+l");
    Key("Home");
    EXPECT_TRUE(WaitForFrame(10)) << "Home inside the marks goes to the begin mark";
    Key("space");
    // The marks are one second apart: four seconds are several rounds.
    const QList<int> seen = WatchFrames(4000);
    Key("space");
    ASSERT_FALSE(seen.isEmpty());
    int rounds = 0;
    for (int i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 10) << "sample " << i;
        EXPECT_LE(seen[i], 35) << "sample " << i;
        // Within a round the numbers only rise, so a smaller one means a jump back to the begin
        // mark. Samples 34, 35, 11 count as one round.
        if (i > 0 && seen[i] < seen[i - 1])
            ++rounds;
    }
    EXPECT_GE(rounds, 2) << "the loop went round";
}

TEST_F(PlayerJourney, TwoAthletesPlayInStep)
{
    const QString first = CoachClip();
    ClipRequest longer = DefaultClip(ClipFormat::Mp4H264);
    longer.frames = 100;
    const QString second = TestClip(longer);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // Stored before the start, so that the list of the second panel already has an entry when F2
    // opens it.
    Store(QStringLiteral("Files2"), second, RegistryValue::FromDword(1));
    Store(QStringLiteral("Settings"), QStringLiteral("SyncVideo"), RegistryValue::FromDword(0));
    StartPlayer({ first });
    ASSERT_TRUE(WaitForFrame(0));

    Key("F2");
    EXPECT_TRUE(WaitForFrame(0, 1)) << "the second panel opens the top entry of its list";
    Key("ctrl+s");
    Key("space");
    EXPECT_TRUE(PollUntil([&] { return ShownFrame(0) > 10 && ShownFrame(1) > 10; }, 5000)) << "Space plays both";
    Key("space");
    const int left = SteadyFrame(0);
    const int right = SteadyFrame(1);
    EXPECT_GT(left, 10);
    // The bar starts and pauses the views one after the other: on a loaded machine they may
    // stop a few frames apart (how closely they keep in step is measured in bench/).
    constexpr int kStartSkew = 5;
    EXPECT_LE(std::abs(left - right), kStartSkew) << "both videos stopped together: " << left << " and " << right;

    // Steps go to both as well.
    Key("Right");
    // Each panel is held to its own paused number, so a skew from the pause carries over: 14 and
    // 12 must become 15 and 13.
    EXPECT_TRUE(WaitForFrame(left + 1, 0));
    EXPECT_TRUE(WaitForFrame(right + 1, 1));
}

TEST_F(PlayerJourney, FullScreenAndBack)
{
    const QString clip = CoachClip();
    ASSERT_FALSE(clip.isEmpty());
    StartPlayer({ clip });
    ASSERT_TRUE(WaitForFrame(0));
    const QRect placed = MainWindow().geometry;

    Key("alt+Return");
    const CTopLevel full = X().WaitForWindow([&](const CTopLevel& w) { return w.geometry == QRect(0, 0, 1280, 1024); });
    ASSERT_NE(full.id, 0u) << "Alt+Enter covers the screen";
    // Reads the number from the full-screen window's own shot. A 4:3 picture in 1280 x 1024 is
    // 1280 x 960, so FindPictures cuts 32 rows of bar off the top and the bottom. Anything but
    // exactly one picture gives -1, which the polls take as not yet.
    const auto fullScreenFrame = [&] {
        const QImage shot = X().Grab(full);
        const QList<QRect> pictures = FindPictures(shot, QSize(4, 3));
        return pictures.size() == 1 ? ReadScreenFrame(shot, pictures[0]) : -1;
    };
    EXPECT_TRUE(PollUntil([&] { return fullScreenFrame() == 0; }, 5000)) << "the picture fills the screen";

    // Without this pause the first click could be used up by the activation, and the clip would
    // not start.
    LetActivationSettle();
    X().Click(QPoint(100, 100));
    EXPECT_TRUE(PollUntil([&] { return fullScreenFrame() > 5; }, 5000)) << "a click plays";
    X().Click(QPoint(100, 100));
    int paused = -1;
    // Two equal readings 300 ms apart mean a pause, as a playing clip moves about 7 frames in that
    // time. The last reading stays in `paused` for the comparison after full screen.
    EXPECT_TRUE(PollUntil([&] {
        const int before = fullScreenFrame();
        QThread::msleep(300);
        paused = fullScreenFrame();
        return paused >= 0 && paused == before;
    }, 5000)) << "a second click pauses";

    Key("Escape");
    // The wait is for this id to vanish, so full screen has to be a window of its own: a main
    // window merely shrunk back would keep its id.
    EXPECT_TRUE(X().WaitForNoWindow([&](const CTopLevel& w) { return w.id == full.id; })) << "Escape leaves full screen";
    EXPECT_EQ(MainWindow().geometry, placed) << "the window is where it was";
    EXPECT_TRUE(WaitForFrame(paused)) << "the window shows the frame full screen showed";
}
