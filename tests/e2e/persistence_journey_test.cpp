// What the player remembers: across a restart, and with a second player writing at once.

#include "tests/e2e/e2e_fixture.h"
#include "tests/graph/test_media.h"

namespace {

constexpr QSize kClipSize(320, 240);

bool ShowsAtOriginalSize(const QList<QRect>& pictures)
{
    return pictures.size() == 1 && std::abs(pictures[0].width() - kClipSize.width()) <= 3
        && std::abs(pictures[0].height() - kClipSize.height()) <= 3;
}

} // namespace

TEST_F(PlayerJourney, RecentListPlacementAndOptionsSurviveARestart)
{
    const QString clip = TestClip(DefaultClip(ClipFormat::Mp4H264));
    ASSERT_FALSE(clip.isEmpty());
    StartPlayer({ clip });
    ASSERT_TRUE(WaitForFrame(0));
    X().MoveWindow(MainWindow().id, QPoint(100, 80));
    ASSERT_TRUE(PollUntil([&] { return MainWindow().geometry.topLeft() == QPoint(100, 80); }, 5000));
    const QRect placed = MainWindow().geometry;

    ASSERT_NE(OpenOptions().id, 0u);
    Key("alt+o"); // "&Original Size"
    Key("Return");
    ASSERT_TRUE(WaitForNoDialog());
    EXPECT_TRUE(PollUntil([&] { return ShowsAtOriginalSize(ShownPictures()); }, 5000)) << "the option applies at once";
    ClosePlayer();

    StartPlayer({});
    EXPECT_EQ(MainWindow().geometry, placed) << "the window comes back where it was";
    // The keyboard starts in the recent-file box, whose top entry is the clip.
    Key("Return");
    EXPECT_TRUE(WaitForFrame(0)) << "the recent list kept the clip";
    EXPECT_TRUE(ShowsAtOriginalSize(ShownPictures())) << "the option was kept";
}

TEST_F(PlayerJourney, TwoPlayersWritingAtOnceLoseNothing)
{
    const QString clip = TestClip(DefaultClip(ClipFormat::Mp4H264));
    ClipRequest longer = DefaultClip(ClipFormat::Mp4H264);
    longer.frames = 100;
    const QString otherClip = TestClip(longer);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_FALSE(otherClip.isEmpty());
    StartPlayer({ clip });
    ASSERT_TRUE(WaitForFrame(0));
    const CTopLevel first = MainWindow();

    // A second player on the same hive, started before the first has written anything,
    // side by side with it.
    CPlayerProcess second(Display(), ConfigHome(), { otherClip });
    const CTopLevel secondMain = X().WaitForWindow([&](const CTopLevel& w) {
        return w.title == kAppName && !w.transient && !w.popup && w.type != u"SPLASH" && w.id != first.id;
    }, 30000);
    ASSERT_NE(secondMain.id, 0u) << second.Output().toStdString();
    const CTopLevel splash = X().WaitForWindow([](const CTopLevel& w) { return w.type == u"SPLASH"; }, 500);
    if (splash.id)
        X().Click(splash.geometry.center());
    const QPoint aside(640, 400);
    X().MoveWindow(secondMain.id, aside);
    ASSERT_TRUE(PollUntil([&] { return X().WaitForWindow([&](const CTopLevel& w) { return w.id == secondMain.id; }).geometry.topLeft() == aside; }, 5000));
    X().Activate(secondMain.id);
    LetActivationSettle();
    CTopLevel moved = secondMain;
    moved.geometry.moveTopLeft(aside);
    ASSERT_NE(OpenOptions(moved).id, 0u);
    Key("alt+o");
    Key("Return");
    ASSERT_TRUE(WaitForNoDialog());

    // Both close at the same moment; the first, which changed no option, must not put back
    // the value it read at its start.
    X().RequestClose(first.id);
    X().RequestClose(secondMain.id);
    EXPECT_TRUE(second.WaitForExit());
    ClosePlayer();

    EXPECT_EQ(Stored(QStringLiteral("Settings"), QStringLiteral("VideoScale")), RegistryValue::FromDword(0)) << "the second player's option";
    EXPECT_EQ(Stored(QStringLiteral("Settings"), QStringLiteral("Pos")).type, REG_SZ) << "a placement";
    const bool listed = Stored(QStringLiteral("Files"), clip).type == REG_DWORD || Stored(QStringLiteral("Files"), otherClip).type == REG_DWORD;
    EXPECT_TRUE(listed) << "a recent-file list";
}
