// The shuttle from the view: the right button starts it, the pointer's distance sets the
// speed, and the view moves the video by frames at that speed.

#include "panel/shuttle/shuttle_wnd.h"
#include "tests/panel/panel_fixture.h"

#include <QAbstractButton>
#include <QCursor>
#include <QWindow>

namespace {

class PanelShuttleTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
        request.frames = 150;
        request.audio = false;
        const QString clip = TestClip(request);
        ASSERT_FALSE(clip.isEmpty());
        ASSERT_TRUE(Open(clip));
        View().GetEngine().SeekTo(75 * kClipFrameTime, false);
        QWidget* area = View().VideoArea();
        m_start = area->mapToGlobal(area->rect().center());
        QCursor::setPos(m_start);
    }

    void TearDown() override
    {
        if (CShuttleWnd::IsShuttleActive())
            QTest::keyClick(m_host.windowHandle(), Qt::Key_Escape);
        WaitFor([]() { return !CShuttleWnd::IsShuttleActive(); });
        PanelTest::TearDown();
    }

    void Click(Qt::MouseButton button)
    {
        QWindow* window = m_host.windowHandle();
        QTest::mouseClick(window, button, {}, window->mapFromGlobal(QCursor::pos()));
    }

    struct Moves {
        QList<REFERENCE_TIME> deltas;
    };

    // The position's changes while the pointer stays `offset` from the start. On a loaded
    // machine a step of the speed before may still land after the pointer moved: changes
    // against the pointer's direction count only once one along it has come.
    Moves Watch(QPoint offset, int durationMs)
    {
        QCursor::setPos(m_start + offset);
        Moves moves;
        QElapsedTimer clock;
        clock.start();
        REFERENCE_TIME last = View().GetEngine().GetPosition();
        while (clock.elapsed() < durationMs) {
            QTest::qWait(5);
            const REFERENCE_TIME now = View().GetEngine().GetPosition();
            if (now == last)
                continue;
            const bool along = (now > last) == (offset.x() > 0);
            if (along || !moves.deltas.isEmpty())
                moves.deltas.append(now - last);
            last = now;
        }
        return moves;
    }

    QPoint m_start;
};

TEST_F(PanelShuttleTest, ItMovesOneFrameAtATimeBelowNormalSpeedAndEndsPaused)
{
    Click(Qt::RightButton);
    ASSERT_TRUE(CShuttleWnd::IsShuttleActive());
    EXPECT_EQ(View().GetEngine().GetState(), CVideoPlayer::Paused);

    // 60 pixels right is 25 %: one 40 ms frame every 160 ms, never more often.
    const Moves quarter = Watch(QPoint(60, 0), 1200);
    ASSERT_GE(quarter.deltas.size(), 3);
    EXPECT_LE(quarter.deltas.size(), 1200 / 160 + 1);
    for (REFERENCE_TIME delta : quarter.deltas)
        EXPECT_EQ(delta, kClipFrameTime);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(BarControl(IDC_FORWARD))->isChecked());
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(BarControl(IDC_PAUSE))->isChecked());

    // 110 pixels left is -100 %: 100 ms back every 100 ms.
    const Moves back = Watch(QPoint(-110, 0), 800);
    ASSERT_GE(back.deltas.size(), 3);
    EXPECT_LE(back.deltas.size(), 800 / 100 + 1);
    for (REFERENCE_TIME delta : back.deltas)
        EXPECT_EQ(delta, -1000000);

    Click(Qt::LeftButton);
    EXPECT_TRUE(WaitFor([]() { return !CShuttleWnd::IsShuttleActive(); }));
    EXPECT_EQ(View().GetEngine().GetState(), CVideoPlayer::Paused);
    const REFERENCE_TIME ended = View().GetEngine().GetPosition();
    QTest::qWait(200);
    EXPECT_EQ(View().GetEngine().GetPosition(), ended);
    // The picture is the frame at the position the shuttle left.
    const int expected = int(ended / kClipFrameTime);
    EXPECT_TRUE(WaitFor([&]() { return ShownFrameNumber(View()) == expected; })) << ShownFrameNumber(View()) << " for " << expected;
}

// At -100 % over frames of 100 ms the shuttle moves back one frame a tick: on a clip with
// one key frame in 250 every frame shows at once from the frames kept, and each is the
// frame at the position.
TEST_F(PanelShuttleTest, BackAtNormalSpeedShowsEveryFrameOnTheWay)
{
    ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
    request.rate = { 10, 1 };
    request.frames = 150;
    request.keyInterval = 250;
    request.audio = false;
    const QString clip = TestClip(request);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(Open(clip));
    constexpr REFERENCE_TIME kTenthFrame = 1000000;
    View().GetEngine().SeekTo(120 * kTenthFrame, false);
    // Nothing behind the position is kept when the shuttle starts.
    ASSERT_TRUE(WaitFor([&]() { return ShownFrameNumber(View()) == 120; }));
    View().GetEngine().Graph().ClearFrameCache();
    QCursor::setPos(m_start);
    Click(Qt::RightButton);
    ASSERT_TRUE(CShuttleWnd::IsShuttleActive());

    QCursor::setPos(m_start + QPoint(-110, 0));
    // The first move back decodes from the key frame, keeping the frames on the way; the moves
    // after it are counted. On a loaded machine they come while it still decodes.
    const REFERENCE_TIME from = View().GetEngine().GetPosition();
    ASSERT_TRUE(WaitFor([&]() {
        const REFERENCE_TIME now = View().GetEngine().GetPosition();
        return now < from && ShownFrameNumber(View()) == int(now / kTenthFrame);
    }));
    REFERENCE_TIME last = View().GetEngine().GetPosition();
    int moves = 0;
    int late = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1500) {
        QTest::qWait(5);
        const REFERENCE_TIME now = View().GetEngine().GetPosition();
        if (now == last)
            continue;
        ++moves;
        EXPECT_EQ(now - last, -kTenthFrame) << "one frame back a tick";
        last = now;
        late += ShownFrameNumber(View()) != int(now / kTenthFrame);
    }
    EXPECT_GE(moves, 8);
    EXPECT_EQ(late, 0) << "moves whose frame was not on screen at once";
    Click(Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&]() { return ShownFrameNumber(View()) == int(View().GetEngine().GetPosition() / kTenthFrame); }));
}

} // namespace
