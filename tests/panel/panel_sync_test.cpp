// Two panels driven together by the first bar, as when two athletes are compared.

#include "panel/shuttle/shuttle_wnd.h"
#include "tests/panel/panel_fixture.h"
#include "ui/menu_button.h"
#include "ui/time_code_ctrl.h"

#include <QAbstractButton>
#include <QCursor>
#include <QWindow>

namespace {

// Drives two player views on one clip through the first panel's bar and checks that both follow.
// The fixture puts the panels into their paired modes, mutes the second view, adds it to the first
// bar's sync group and opens the same clip in both. The tests then send keys or commands and
// compare the two views, so the group has to be joined before the first key arrives.
QString ClipWithSound()
{
    ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
    request.frames = 75;
    return TestClip(request);
}

class TwoPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        m_second = &m_host.AddPanel(2);
        View().SetMode(CPanelDlg::FirstOfTwo);
        Bar().SetMode(CPanelDlg::FirstOfTwo);
        Second().SetMode(CPanelDlg::SecondOfTwo);
        m_second->bar->SetMode(CPanelDlg::SecondOfTwo);
        Second().SetMuted(true);
        Bar().AddToSyncGroup(&Second());
        m_clip = ClipWithSound();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a pair
        // without its clip.
        ASSERT_FALSE(m_clip.isEmpty());
        ASSERT_TRUE(View().OpenFile(m_clip));
        ASSERT_TRUE(Second().OpenFile(m_clip));
        QTest::mouseClick(View().VideoArea(), Qt::LeftButton, {}, QPoint(1, 1));
    }

    CPlayerView& Second() { return *m_second->view; }

    // Not owned here: it points at the panel AddPanel returned, and is null until SetUp has run.
    CPanelHost::CPanel* m_second = nullptr;
    QString m_clip;
};

TEST_F(TwoPanelTest, TheFirstBarDrivesBothViewsAndTheSecondPlaysNoSound)
{
    Key(Qt::Key_PageDown);
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right);
    EXPECT_TRUE(WaitFor([&]() { return ShownFrameNumber(View()) == 28 && ShownFrameNumber(Second()) == 28; }));
    Key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(View().GetRate(), 0.25);
    EXPECT_DOUBLE_EQ(Second().GetRate(), 0.25);
    EXPECT_EQ(Bar().RateButton()->text(), QStringLiteral("25%"));
    Key(Qt::Key_Space);
    EXPECT_TRUE(View().IsRunning());
    EXPECT_TRUE(Second().IsRunning());
    EXPECT_EQ(Second().GetEngine().Graph().GetVolume(), 0);
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Bar().RateButton()->text(), QString());
    // Checked at 25% and again after Ctrl+0, since a change of rate must not lift the mute.
    EXPECT_EQ(Second().GetEngine().Graph().GetVolume(), 0);
    EXPECT_GT(View().GetEngine().Graph().GetVolume(), 0);

    // While synchronised the second bar drives nothing.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(m_second->bar->GetDlgItem(IDC_PAUSE)->isEnabled());
    EXPECT_TRUE(m_second->bar->GetDlgItem(IDC_SYNC)->isEnabled());
}

TEST_F(TwoPanelTest, AViewWithoutAVideoIsSkipped)
{
    Second().GetEngine().Close();
    Key(Qt::Key_Space);
    EXPECT_TRUE(View().IsRunning());
    EXPECT_FALSE(Second().HasMedia());
    Key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(View().IsContinuous());
    // Unlike playing, the continuous setting reaches a view that has no media.
    EXPECT_TRUE(Second().IsContinuous());
}

TEST_F(TwoPanelTest, DeinterlacingFollowsTheFirstViewWhereItRefuses)
{
    // The second starts switched on, so being handed the wanted state "on" would leave it on; it
    // ends off only if it takes over what the first really did.
    ASSERT_TRUE(Second().SetDeinterlace(true));
    ASSERT_TRUE(View().GetEngine().SetFullScreen(true));
    // Full screen refuses deinterlacing: the first stays off and the second follows it.
    // (The button is disabled then; its command arrives as a click would send it.)
    Bar().OnCommand(IDC_DEINTERLACE, BN_CLICKED, Bar().GetDlgItem(IDC_DEINTERLACE));
    EXPECT_FALSE(View().IsDeinterlace());
    EXPECT_FALSE(Second().IsDeinterlace());
    View().GetEngine().SetFullScreen(false);
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(View().IsDeinterlace());
    EXPECT_TRUE(Second().IsDeinterlace());
    EXPECT_EQ(Bar().TimeDisplay()->GetFrameStep(), 20);
}

} // namespace
