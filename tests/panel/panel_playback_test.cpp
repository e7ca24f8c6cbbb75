// One panel playing real clips whose frames carry their numbers: what the user's keys,
// buttons and mouse do to the frame shown.

#include "tests/panel/panel_fixture.h"
#include "settings/setting_keys.h"
#include "ui/menu_button.h"
#include "ui/pos_slider.h"
#include "ui/time_code_ctrl.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QUrl>

namespace {

// Makes a silent H.264 clip. With the default rate a frame lasts 40 ms, so 25 frames are one
// second.
QString Clip(int frames, FrameRate rate = {}, int width = 320, int height = 240)
{
    ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
    request.frames = frames;
    request.rate = rate;
    request.width = width;
    request.height = height;
    request.audio = false;
    return TestClip(request);
}

// Each case starts with the 75-frame clip open, paused on frame 0, with the focus on the play
// button.
class PanelPlaybackTest : public PanelTest {
protected:
    void SetUp() override
    {
        // The base class builds the panel that Open() needs, so it goes first.
        PanelTest::SetUp();
        m_clip = Clip(kFrames);
        ASSERT_FALSE(m_clip.isEmpty());
        ASSERT_TRUE(Open(m_clip));
    }

    int Shown() { return ShownFrameNumber(View()); }
    // Waits for frame `number` to be shown.
    ::testing::AssertionResult Shows(int number, int timeoutMs = 3000)
    {
        // The picture can reach the renderer later than the position changes, so the frame is
        // polled. On failure the text gives frame and position, which tells a late picture from a
        // seek to the wrong place.
        if (WaitFor([&]() { return Shown() == number; }, timeoutMs))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows frame " << Shown() << " at " << View().GetEngine().GetPosition();
    }
    int State() { return View().GetEngine().GetState(); }
    void Click(UINT id) { QTest::mouseClick(BarControl(id), Qt::LeftButton); }

    // Frames 0 to 74, 75 * 40 ms = 3000 ms in length.
    static constexpr int kFrames = 75;
    QString m_clip;
};

TEST_F(PanelPlaybackTest, ButtonsAndKeysPlayPauseAndStop)
{
    EXPECT_EQ(State(), CVideoPlayer::Paused);
    EXPECT_TRUE(BarControl(IDC_PLAY)->hasFocus());
    Click(IDC_PLAY);
    EXPECT_EQ(State(), CVideoPlayer::Running);
    // The player's state changes at once, but the buttons follow in UpdatePanelControls(), which
    // the host runs when the event loop goes idle. Without this wait isChecked() could still give
    // the old state.
    ASSERT_TRUE(RunUntilIdle());
    auto* play = qobject_cast<QAbstractButton*>(BarControl(IDC_PLAY));
    EXPECT_TRUE(play->isChecked());
    Key(Qt::Key_Space);
    EXPECT_EQ(State(), CVideoPlayer::Paused);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(play->isChecked());
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(BarControl(IDC_PAUSE))->isChecked());
    Key(Qt::Key_Space);
    EXPECT_EQ(State(), CVideoPlayer::Running);
    // Stop differs from pause in that it also goes back to the first frame.
    Click(IDC_STOP);
    EXPECT_EQ(State(), CVideoPlayer::Stopped);
    EXPECT_TRUE(Shows(0));
    EXPECT_EQ(View().GetEngine().GetPosition(), 0);
}

TEST_F(PanelPlaybackTest, BeginEndAndSecondsMoveTheFrame)
{
    Key(Qt::Key_End);
    EXPECT_TRUE(Shows(kFrames - 1));
    Key(Qt::Key_Home);
    EXPECT_TRUE(Shows(0));
    Key(Qt::Key_PageDown);
    // PageDown moves by one second: 25 frames of 40 ms.
    EXPECT_TRUE(Shows(25));
    // On to frame 50 and back to 25.
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageUp);
    EXPECT_TRUE(Shows(25));
    // Play at the end starts again from the beginning.
    Click(IDC_END);
    EXPECT_TRUE(Shows(kFrames - 1));
    Key(Qt::Key_Space);
    EXPECT_EQ(State(), CVideoPlayer::Running);
    // Playback is already running when the position is read, so the check allows up to 400 ms
    // instead of asking for 0.
    EXPECT_LT(View().GetEngine().GetPosition(), 10 * kClipFrameTime);
}

TEST_F(PanelPlaybackTest, MarksBoundBeginAndEndUnlessControlIsHeld)
{
    Key(Qt::Key_PageDown); // frame 25
    // Five single steps back from frame 25 give 20, the begin mark; the 20 steps forward further
    // down give 40, the end mark.
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_Left);
    ASSERT_TRUE(Shows(20));
    Key(Qt::Key_B, Qt::ControlModifier);
    for (int i = 0; i < 20; ++i)
        Key(Qt::Key_Right);
    ASSERT_TRUE(Shows(40));
    Key(Qt::Key_E, Qt::ControlModifier);

    // -1 is no valid time, so a mark that was not filled in shows up in the comparison.
    REFERENCE_TIME begin = -1;
    REFERENCE_TIME end = -1;
    ASSERT_TRUE(View().GetEngine().GetSelection(begin, end));
    EXPECT_EQ(begin, 20 * kClipFrameTime);
    EXPECT_EQ(end, 40 * kClipFrameTime);
    CPosSlider* slider = View().Slider();
    ASSERT_TRUE(slider->HasSelection());
    EXPECT_EQ(slider->SelectionStart(), 267); // 800 of 3000 ms, rounded
    // The end mark is at 1600 of 3000 ms, which is 533.3 on the slider's scale of 1000.
    EXPECT_EQ(slider->SelectionEnd(), 533);

    Key(Qt::Key_Home);
    EXPECT_TRUE(Shows(20));
    Key(Qt::Key_End);
    EXPECT_TRUE(Shows(40));
    Key(Qt::Key_Right); // the end mark holds steps too
    EXPECT_TRUE(Shows(40));
    // With Ctrl held the begin mark at 20 is passed over and the media's own start counts.
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(Shows(0));
    // Outside the selection the media's ends count.
    Key(Qt::Key_End);
    EXPECT_TRUE(Shows(kFrames - 1));
}

TEST_F(PanelPlaybackTest, ContinuousPlayLoopsInsideTheMarks)
{
    // Seeks take the place of key steps here: Ctrl+B and Ctrl+E mark the position the engine is
    // at, frames 10 and 30.
    View().GetEngine().SeekTo(10 * kClipFrameTime, false);
    Key(Qt::Key_B, Qt::ControlModifier);
    View().GetEngine().SeekTo(30 * kClipFrameTime, false);
    Key(Qt::Key_E, Qt::ControlModifier);
    // Goes to the begin mark, so the first pass also starts at frame 10.
    Key(Qt::Key_Home);
    Key(Qt::Key_L, Qt::ControlModifier);
    Key(Qt::Key_Space);
    int loops = 0;
    int previous = Shown();
    QElapsedTimer clock;
    clock.start();
    // A pass over 20 frames takes about 800 ms, so two loops fit well within the 3 seconds.
    while (clock.elapsed() < 3000 && loops < 2) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int shown = Shown();
        ASSERT_GE(shown, 10);
        // One frame past the end mark at 30 is let through, as playback may show it before the
        // jump back.
        ASSERT_LE(shown, 31);
        // While playing forward the number can fall only by a jump to the begin mark, so each fall
        // counts as one loop.
        loops += shown < previous;
        previous = shown;
    }
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(State(), CVideoPlayer::Running);
}

TEST_F(PanelPlaybackTest, TheEndOfTheVideoPausesOnTheLastFrame)
{
    // Two seconds forward leave 25 frames, one second of playback, before the end.
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_Space);
    ASSERT_TRUE(WaitFor([&]() { return State() == CVideoPlayer::Paused; }, 5000));
    EXPECT_TRUE(Shows(kFrames - 1));
    EXPECT_TRUE(View().GetEngine().IsAtEnd());
    REFERENCE_TIME shown = -1;
    ASSERT_TRUE(Bar().TimeDisplay()->GetPosition(shown));
    // The last frame starts at 74 * 40 = 2960 ms, but the end of the media is at 3000 ms, so the
    // display may show more than the frame's own start.
    EXPECT_GE(shown, (kFrames - 1) * kClipFrameTime);
}

TEST_F(PanelPlaybackTest, AClickOnThePictureTogglesAndOnTheBorderDoesNothing)
{
    RECT picture {};
    ASSERT_TRUE(View().GetEngine().GetVideoRect(picture));
    QWidget* area = View().VideoArea();
    // The clip is 4:3 in a wider area: there is a border left and right of the picture.
    ASSERT_GT(picture.left, 4);
    // x = 2 lies in the border, since the picture was just found to start beyond 4.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(2, area->height() / 2));
    EXPECT_EQ(State(), CVideoPlayer::Paused);
    // The picture has a child widget of its own inside the area. QTest sends a click straight to
    // the widget it is given, so the child has to be looked up to hit the picture.
    QWidget* video = area->childAt(area->width() / 2, area->height() / 2);
    ASSERT_NE(video, nullptr);
    QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(State(), CVideoPlayer::Running);
    QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(State(), CVideoPlayer::Paused);

    // The click that activates the application is not a command. (The offscreen platform
    // cannot switch applications: the signal stands in for it.)
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // The first click after the activation is swallowed and playback stays paused; the second one
    // counts again.
    QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(State(), CVideoPlayer::Paused);
    QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(State(), CVideoPlayer::Running);
}

TEST_F(PanelPlaybackTest, FullScreenTakesKeysAndClicksAndEscapeLeavesIt)
{
    Key(Qt::Key_Return, Qt::AltModifier);
    ASSERT_TRUE(View().IsFullScreen());
    // The focus moves to the full-screen window, and keys sent before that would go to the panel
    // instead.
    ASSERT_TRUE(WaitFor([]() { return QApplication::focusWidget() && QApplication::focusWidget()->window()->isFullScreen(); }));
    QWidget* window = QApplication::focusWidget();
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_TRUE(Shows(1));
    // In full screen a click in the very corner toggles playback too, unlike one on the border in
    // the panel.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(State(), CVideoPlayer::Running);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(View().IsFullScreen());
    EXPECT_TRUE(View().isVisible());
}

TEST_F(PanelPlaybackTest, TheSliderJumpsToAClickAndADragPausesPlayback)
{
    CPosSlider* slider = View().Slider();
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_TRUE(slider->isEnabled());
    const QPoint threeQuarters(slider->width() * 3 / 4, slider->height() / 2);
    QTest::mouseClick(slider, Qt::LeftButton, {}, threeQuarters);
    // 75 * 3 / 4 is 56 in whole numbers. The four frames either way take up the difference between
    // a pixel of the widget and a place on its scale.
    ASSERT_TRUE(WaitFor([&]() { return std::abs(Shown() - kFrames * 3 / 4) <= 4; }));

    Key(Qt::Key_Home);
    // Playback has to be running for the drag to have something to pause, and to resume when the
    // button is let go.
    Key(Qt::Key_Space);
    const QPoint quarter(slider->width() / 4, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, quarter);
    EXPECT_TRUE(WaitFor([&]() { return State() == CVideoPlayer::Paused; }));
    QTest::mouseMove(slider, QPoint(slider->width() / 2, slider->height() / 2));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    EXPECT_TRUE(WaitFor([&]() { return State() == CVideoPlayer::Running; }));
    // The middle is frame 37. Playback has resumed by the time the position is read, so it may be
    // some frames further on.
    EXPECT_NEAR(View().GetEngine().GetPosition() / double(kClipFrameTime), kFrames / 2, 6);
}

TEST_F(PanelPlaybackTest, TheTimeDisplayFollowsAndSeeks)
{
    Key(Qt::Key_PageDown);
    QCoreApplication::processEvents();
    CTimeCodeCtrl* display = Bar().TimeDisplay();
    // The display is brought up to date from the event loop, so its value is polled and not read
    // once.
    ASSERT_TRUE(WaitFor([&]() {
        REFERENCE_TIME shown = -1;
        return display->GetPosition(shown) && shown == 25 * kClipFrameTime;
    }));
    EXPECT_EQ(display->GetFrameStep(), 40);
    // A spin of the display while it has no focus moves by one frame and seeks.
    QWheelEvent wheel(QPointF(5, 5), display->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    // An angle of 120 is one notch of the wheel, upwards, which takes the display from frame 25 to
    // 26.
    QApplication::sendEvent(display, &wheel);
    EXPECT_TRUE(Shows(26));
}

TEST_F(PanelPlaybackTest, AFileDroppedOnTheViewOpens)
{
    // Rate and size differ from the clip already open, so the frame time below also shows which
    // file is loaded.
    const QString other = Clip(30, { 30, 1 }, 160, 120);
    QMimeData data;
    // Two files are dropped and the first one opens. The second is the clip already loaded, so
    // opening it instead would be noticed.
    data.setUrls({ QUrl::fromLocalFile(other), QUrl::fromLocalFile(m_clip) });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&View(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&View(), &drop);
    EXPECT_EQ(View().GetFileName(), other);
    // 10,000,000 units of 100 ns divided by 30 frames, cut to a whole number.
    EXPECT_EQ(View().GetEngine().GetFrameTime(), 333333);
}

TEST_F(PanelPlaybackTest, AFileThatFailsIsReportedAndLeavesNoMedia)
{
    View().SetRateAndShow(0.5);
    QTemporaryDir folder;
    const QString broken = folder.filePath(QStringLiteral("broken.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video");
    // Closed before the open attempt, so that the text is on disk and not in the file's buffer.
    file.close();
    QString message;
    // Runs inside the message box's own event loop, while OpenFile() below is still waiting. That
    // is why it is set up first and may use the test's locals by reference.
    QTimer::singleShot(0, [&]() {
        WaitFor([&]() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; });
        // Cast once more because the wait may also have ended by its time limit, with no box up.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    EXPECT_FALSE(View().OpenFile(broken));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(View().HasMedia());
    EXPECT_EQ(Bar().RateButton()->text(), QString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PanelPlaybackTest, TheRateMenuSetsTheRateAndChecksIt)
{
    CMenuButton* button = Bar().RateButton();
    QStringList checked;
    // The click below does not return while the menu is open, so the menu is read and answered
    // from this timer.
    QTimer::singleShot(0, [&]() {
        WaitFor([]() { return QApplication::activePopupWidget() != nullptr; });
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        // The check marks are collected before anything is chosen, so they show the rate the menu
        // opened with.
        for (QAction* action : popup->actions()) {
            if (action->isChecked())
                checked.append(action->text());
        }
        for (QAction* action : popup->actions()) {
            if (action->text() == QStringLiteral("50%"))
                popup->setActiveAction(action);
        }
        // Return triggers the active action, here the 50% entry.
        QTest::keyClick(popup, Qt::Key_Return);
    });
    // The right end of the button opens the menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
    EXPECT_EQ(checked, QStringList({ QStringLiteral("Normal") }));
    EXPECT_DOUBLE_EQ(View().GetRate(), 0.5);
    EXPECT_EQ(button->text(), QStringLiteral("50%"));
    EXPECT_EQ(State(), CVideoPlayer::Paused);
}

TEST_F(PanelPlaybackTest, EnterInTheRecentFileBoxOpensTheFileNamedThere)
{
    const QString other = Clip(30, { 30, 1 }, 160, 120);
    auto* recent = qobject_cast<QComboBox*>(BarControl(IDC_RECENT_FILES));
    recent->setFocus();
    // The box shows the file opened; what is typed replaces it.
    QTest::keyClick(recent->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    // The two leading spaces must be dropped from the path, or no such file would be found.
    QTest::keyClicks(recent->lineEdit(), QStringLiteral("  ") + other);
    Key(Qt::Key_Return);
    EXPECT_EQ(View().GetFileName(), other);
    // 1000 ms / 30 frames is 33.3, which the display holds as whole milliseconds.
    EXPECT_EQ(Bar().TimeDisplay()->GetFrameStep(), 33);
    // The focus leaves the box once the file is open, so a Space pressed next plays the video and
    // types nothing.
    EXPECT_TRUE(BarControl(IDC_PLAY)->hasFocus());
}

TEST_F(PanelPlaybackTest, TheVideoScaleSettingRescalesAtOnce)
{
    RECT before {};
    ASSERT_TRUE(View().GetEngine().GetVideoRect(before));
    // 0 shows the video in its own size, 320 by 240 for this clip. PanelTest::SetUp() puts the
    // default back for the next case.
    SettingKeys::VideoScale.Set(LONG(0));
    RECT original {};
    ASSERT_TRUE(WaitFor([&]() {
        return View().GetEngine().GetVideoRect(original) && original.right - original.left == 320;
    }));
    EXPECT_EQ(original.bottom - original.top, 240);
    // Makes sure the picture had another width before, so that the wait above saw a real change.
    EXPECT_NE(before.right - before.left, 320);
}

// Steps by the frames' own time stamps: every press shows the next frame, at any rate.
class PanelFrameSteps : public PanelTest, public ::testing::WithParamInterface<FrameRate> { };

TEST_P(PanelFrameSteps, ThreeHundredStepsEachWayShowConsecutiveFrames)
{
    // Steps, not frames: the clip has one frame more, numbered 0 to 300, so that 300 steps end
    // exactly on the last.
    constexpr int kSteps = 300;
    const QString clip = Clip(kSteps + 1, GetParam(), 160, 120);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(Open(clip));
    ASSERT_EQ(ShownFrameNumber(View()), 0);
    for (int frame = 1; frame <= kSteps; ++frame) {
        Key(Qt::Key_Right);
        // Every press waits for its own frame before the next one, so a skipped or repeated frame
        // ends the test at the number where it happens.
        ASSERT_TRUE(WaitFor([&]() { return ShownFrameNumber(View()) == frame; }, 3000))
            << "forward to " << frame << ", shows " << ShownFrameNumber(View());
    }
    Key(Qt::Key_Right);
    // An unchanged picture cannot be waited for, so a wrong one is given 50 ms to appear before
    // the check that a step past the last frame does nothing.
    QTest::qWait(50);
    EXPECT_EQ(ShownFrameNumber(View()), kSteps);
    for (int frame = kSteps - 1; frame >= 0; --frame) {
        Key(Qt::Key_Left);
        ASSERT_TRUE(WaitFor([&]() { return ShownFrameNumber(View()) == frame; }, 3000))
            << "back to " << frame << ", shows " << ShownFrameNumber(View());
    }
    Key(Qt::Key_Left);
    QTest::qWait(50);
    EXPECT_EQ(ShownFrameNumber(View()), 0);
}

// At 25 a frame is exactly 40 ms. The other two rates give no whole number of 100 ns units, for
// example 333,666.67 at 30000/1001, so the frame times there are rounded.
INSTANTIATE_TEST_SUITE_P(Rates, PanelFrameSteps,
    ::testing::Values(FrameRate { 25, 1 }, FrameRate { 30000, 1001 }, FrameRate { 60000, 1001 }),
    [](const ::testing::TestParamInfo<FrameRate>& rate) {
        // A test name may hold letters, digits and underscores but no slash, so 30000/1001 becomes
        // 30000_1001.
        return std::to_string(rate.param.numerator) + "_" + std::to_string(rate.param.denominator);
    });

} // namespace
