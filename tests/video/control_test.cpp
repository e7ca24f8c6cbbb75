// The control's life with a real renderer and real widgets: following the owner and the
// native size, scale changes, full screen on and off, the drain.

#include "graph/video/video_window_control.h"
#include "platform/video/video_window.h"
#include "tests/row_name.h"
#include "tests/video/video_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    // Counting starts here, so paints that are still pending are counted too unless the events are
    // processed first.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // Returning false passes the event on, so the widget still paints as it would unwatched.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Keeps the input it is sent.
class InputRecorder : public QWidget {
public:
    using QWidget::QWidget;
    // Positions are in the recorder's own coordinates. Mouse input leaves the key 0, and key input
    // leaves the position at its default.
    struct Input {
        QEvent::Type type;
        QPoint position;
        int key;
    };
    std::vector<Input> inputs;

protected:
    // The base class is not called, because QWidget's handlers ignore the event and would hand it
    // on to the parent. Here it stays accepted.
    void mousePressEvent(QMouseEvent* event) override { inputs.push_back({ event->type(), event->position().toPoint(), 0 }); }
    void mouseReleaseEvent(QMouseEvent* event) override { inputs.push_back({ event->type(), event->position().toPoint(), 0 }); }
    void keyPressEvent(QKeyEvent* event) override { inputs.push_back({ event->type(), {}, event->key() }); }
};

// A main window with the video area at (10, 20) and a drain beside it.
class VideoControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_top.resize(700, 400);
        // The owner is 4:3 like the default frames, so a fitted video fills it without bands. It
        // belongs to m_top and is shown together with it.
        m_owner = new QWidget(&m_top);
        m_owner->setGeometry(10, 20, 400, 300);
        m_drain = new InputRecorder(&m_top);
        m_drain->setGeometry(450, 0, 200, 200);
        m_top.show();
        // The callback counts how often the control reports that full screen was lost.
        m_control = std::make_unique<CVideoWindowControl>([this] { ++m_lostReports; });
        m_control->SetOwnerWindow(m_owner);
        m_control->SetMessageDrain(m_drain);
    }

    // Attached to a paused pipeline of 320 x 240 red frames.
    void Attach(const QString& caps = "video/x-raw,format=I420,width=320,height=240")
    {
        // The pipeline is kept in the fixture because the control goes on using its renderer after
        // this call. The false below asks for no forced attachment; setting the owner has already
        // left one pending.
        m_pipeline = std::make_unique<RendererPipeline>(caps, "red");
        ASSERT_TRUE(m_control->UpdateVideoWindow(m_pipeline->Renderer(), false));
        ASSERT_NE(Window(), nullptr);
    }
    VideoWindow* Window() const { return m_control->GetVideoWindow(); }
    // The rectangle is in the owner's coordinates, with right and bottom just outside the video.
    RECT Placed() const
    {
        RECT rect;
        EXPECT_TRUE(m_control->GetVideoWindowRect(&rect));
        return rect;
    }

    // Members are destroyed in reverse order: the control goes first, then the pipeline whose
    // renderer it used, and m_top with the owner and the drain last. Keep this order, so that the
    // control is gone before what it points to.
    QWidget m_top;
    QWidget* m_owner = nullptr;
    InputRecorder* m_drain = nullptr;
    std::unique_ptr<RendererPipeline> m_pipeline;
    std::unique_ptr<CVideoWindowControl> m_control;
    int m_lostReports = 0;
};

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

TEST_F(VideoControl, OwnerResizeRelayouts)
{
    Attach();
    EXPECT_EQ(Placed(), (RECT { 0, 0, 400, 300 }));
    m_owner->resize(400, 200);
    // At a height of 200 a 4:3 picture is 266.67 wide, rounded to 267. Of the 133 columns left
    // over, 66 go to the left and 67 to the right. The QRect below gives the same place by its
    // width, 333 - 66 = 267.
    EXPECT_EQ(Placed(), (RECT { 66, 0, 333, 200 }));
    EXPECT_EQ(Window()->geometry(), QRect(66, 0, 267, 200));

    // A new owner is followed once attached, the old one no longer.
    QWidget other(&m_top);
    other.setGeometry(0, 0, 200, 150);
    other.show();
    m_control->SetOwnerWindow(&other);
    ASSERT_TRUE(m_control->UpdateVideoWindow(m_pipeline->Renderer(), false));
    EXPECT_EQ(Window()->parentWidget(), &other);
    EXPECT_EQ(Placed(), (RECT { 0, 0, 200, 150 }));
    // This size would give another rectangle if the control still listened to the first owner.
    m_owner->resize(100, 100);
    EXPECT_EQ(Placed(), (RECT { 0, 0, 200, 150 }));
}

// Two players on one video area: the later takes the area over; the earlier, going,
// leaves it to the later.
TEST_F(VideoControl, ALaterControlTakesTheOwnerOver)
{
    Attach();
    // A 16:9 picture gives the later control a different rectangle from the earlier one's, so the
    // two cannot be confused.
    RendererPipeline laterPipeline("video/x-raw,format=I420,width=320,height=180", "red");
    auto later = std::make_unique<CVideoWindowControl>();
    later->SetOwnerWindow(m_owner);
    ASSERT_TRUE(later->UpdateVideoWindow(laterPipeline.Renderer(), false));

    m_owner->resize(400, 200);
    RECT rect;
    ASSERT_TRUE(later->GetVideoWindowRect(&rect));
    // 200 * 16 / 9 is 355.56, rounded to 356, which leaves 22 on each side.
    EXPECT_EQ(rect, (RECT { 22, 0, 378, 200 })) << "the later follows the owner";
    EXPECT_EQ(Placed(), (RECT { 0, 0, 400, 300 })) << "the earlier no longer";

    // The earlier control goes while the later one uses the same owner. The resize after it proves
    // that its cleanup did not disconnect the later: 400 wide is 225 high, and half of the
    // remaining 75 is cut to 37.
    m_control.reset();
    m_owner->resize(400, 300);
    ASSERT_TRUE(later->GetVideoWindowRect(&rect));
    EXPECT_EQ(rect, (RECT { 0, 37, 400, 262 }));
}

struct SizeChangeRow {
    const char* name;
    bool direct;
};

// Each test of this suite runs once per row, on a fresh fixture.
class NativeSizeChange : public VideoControl, public ::testing::WithParamInterface<SizeChangeRow> { };

TEST_P(NativeSizeChange, RelayoutsOnceAndNotForTheSameSize)
{
    // Mode 0 shows the video in its native size, centred: (400 - 320) / 2 is 40 and (300 - 240) /
    // 2 is 30. A change of the native size is then directly visible in the rectangle.
    m_control->SetScaleMode(0);
    Attach();
    m_control->VideoSizeChanged(m_pipeline->Renderer(), GetParam().direct);
    // Handles the posted report and the paints left from attaching, so the counter below starts
    // with nothing pending.
    QCoreApplication::processEvents();
    EXPECT_EQ(Placed(), (RECT { 40, 30, 360, 270 }));

    PaintCounter ownerPaints(m_owner);
    m_pipeline->ChangeCaps("video/x-raw,format=I420,width=160,height=120");
    m_control->VideoSizeChanged(m_pipeline->Renderer(), GetParam().direct);
    m_control->VideoSizeChanged(m_pipeline->Renderer(), GetParam().direct);
    // A direct report must have taken effect when the call returns. A posted one is only due once
    // events are processed, so nothing is expected of it here.
    if (GetParam().direct) {
        EXPECT_EQ(Placed(), (RECT { 120, 90, 280, 210 }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(Placed(), (RECT { 120, 90, 280, 210 }));
    EXPECT_EQ(m_control->GetVideoWidth(), 160);
    EXPECT_EQ(m_control->GetVideoHeight(), 120);
    // The smaller video uncovers part of the owner, which must be painted again. How many paints
    // that takes is up to Qt, so only the lower bound is fixed.
    EXPECT_GE(ownerPaints.paints, 1);

    // The count is taken with all events handled, so any further paint would come from the
    // repeated report of the same size.
    const int paintsAfterChange = ownerPaints.paints;
    m_control->VideoSizeChanged(m_pipeline->Renderer(), GetParam().direct);
    QCoreApplication::processEvents();
    EXPECT_EQ(ownerPaints.paints, paintsAfterChange);
}

INSTANTIATE_TEST_SUITE_P(Threads, NativeSizeChange,
    ::testing::Values(SizeChangeRow { "direct", true }, SizeChangeRow { "posted", false }), RowName());

TEST_F(VideoControl, ScaleModeChangeRelayoutsAndSameModeDoesNothing)
{
    Attach();
    QCoreApplication::processEvents();
    PaintCounter ownerPaints(m_owner);
    // Mode 1 is already set on a new control. The result tells whether the mode changed, and an
    // unchanged one must not cause a repaint.
    EXPECT_FALSE(m_control->SetScaleMode(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(ownerPaints.paints, 0);

    EXPECT_TRUE(m_control->SetScaleMode(0));
    EXPECT_EQ(Placed(), (RECT { 40, 30, 360, 270 }));
    // No events were processed since the mode was set, so the owner has repainted within the call
    // itself.
    EXPECT_GE(ownerPaints.paints, 1);
}

TEST_F(VideoControl, WithoutRendererNothingIsAttachedUntilOneComes)
{
    // The rectangle starts with values other than zero to show that a failed call clears it.
    RECT rect { 1, 2, 3, 4 };
    EXPECT_FALSE(m_control->GetVideoWindowRect(&rect));
    EXPECT_EQ(rect, RECT {});
    EXPECT_FALSE(m_control->UpdateVideoWindow(nullptr, false));
    // Another sink is no renderer whose window could take the owner.
    GstElement* otherSink = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("fakesink", nullptr)));
    // Even a forced call refuses this sink, so force does not bypass the check of the renderer.
    EXPECT_FALSE(m_control->UpdateVideoWindow(otherSink, true));
    // A new element's reference is floating. Sinking it above made it the test's own, which is
    // given back here.
    gst_object_unref(otherSink);
    EXPECT_FALSE(m_control->SetFullScreen(true));
    // Full screen is switched off again because the attachment below is expected inside the owner.
    m_control->SetFullScreen(false);
    // The resize comes while nothing is attached, yet the later attachment must use it: 300 wide
    // is 225 high, placed from 37 to 262.
    m_owner->resize(300, 300);

    // The attachment stays pending, so the next call without force attaches.
    Attach();
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Placed(), (RECT { 0, 37, 300, 262 }));
    // Nothing pending now: a call without force changes nothing.
    EXPECT_TRUE(m_control->UpdateVideoWindow(nullptr, false));
    EXPECT_NE(Window(), nullptr);

    m_control->ReleaseVideoWindow();
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(m_control->GetVideoWindowRect(&rect));
}

TEST_F(VideoControl, FullScreenAndBackKeepTheFrame)
{
    // 16:9 on a 4:3 screen leaves black bands above and below.
    Attach("video/x-raw,format=I420,width=320,height=180");
    EXPECT_TRUE(m_control->SetFullScreen(true));
    EXPECT_TRUE(m_control->IsFullScreen());
    // window() gives the top-level window around the video. In full screen that has to be a window
    // of its own, not the main window.
    QWidget* frame = Window()->window();
    ASSERT_NE(frame, &m_top);
    EXPECT_TRUE(frame->isFullScreen());
    // The video window covers the whole frame, so the black bands are painted by it and not by a
    // window behind it.
    EXPECT_EQ(Window()->geometry(), frame->rect());
    const QImage full = frame->grab().toImage();
    EXPECT_TRUE(ColourNear(full, full.width() / 2, full.height() / 2, kRed));
    EXPECT_TRUE(ColourNear(full, full.width() / 2, 2, kBlack, 0));
    EXPECT_TRUE(ColourNear(full, full.width() / 2, full.height() - 3, kBlack, 0));
    // The placement in the owner still follows the owner meanwhile.
    m_owner->resize(320, 300);
    // The placement is recalculated although the video is not in the owner: 320 wide is 180 high,
    // which leaves 60 above and below.
    EXPECT_EQ(Placed(), (RECT { 0, 60, 320, 240 }));

    EXPECT_TRUE(m_control->SetFullScreen(false));
    EXPECT_FALSE(m_control->IsFullScreen());
    EXPECT_EQ(Window()->parentWidget(), m_owner);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(Window()->geometry(), QRect(0, 60, 320, 180));
    const QImage back = m_owner->grab().toImage();
    // The pipeline is paused and delivers no new frame, so the red at the centre proves that the
    // last one was kept across both switches.
    EXPECT_TRUE(ColourNear(back, 160, 150, kRed));
    // Leaving full screen through the control is the program's own wish and is not reported as a
    // loss.
    EXPECT_EQ(m_lostReports, 0);
}

TEST_F(VideoControl, FullScreenFlagSurvivesReleaseAndReturnsWithAttachment)
{
    Attach();
    m_control->SetFullScreen(true);
    // Releasing drops the window but not the wish for full screen, which the next attachment then
    // carries out without another call.
    m_control->ReleaseVideoWindow();
    EXPECT_TRUE(m_control->IsFullScreen());
    EXPECT_EQ(Window(), nullptr);

    ASSERT_TRUE(m_control->UpdateVideoWindow(m_pipeline->Renderer(), false));
    ASSERT_NE(Window(), nullptr);
    // The first check is of the video window's own state, the second of the top-level window
    // around it; both must agree.
    EXPECT_TRUE(Window()->IsFullScreen());
    EXPECT_TRUE(Window()->window()->isFullScreen());
    EXPECT_EQ(m_lostReports, 0);
}

TEST_F(VideoControl, ClosingTheFullScreenWindowIsReportedAndReturnsToOwner)
{
    Attach();
    m_control->SetFullScreen(true);
    // close() delivers its event before it returns, so the control has left full screen and made
    // its report by the next line.
    Window()->window()->close();
    EXPECT_FALSE(m_control->IsFullScreen());
    EXPECT_EQ(m_lostReports, 1);
    EXPECT_EQ(Window()->parentWidget(), m_owner);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_TRUE(ColourNear(m_owner->grab().toImage(), 200, 150, kRed));
}

struct DrainRow {
    const char* name;
    bool fullScreen;
};

// Runs the same input in the owner and in full screen, where the video lies in another top-level
// window than the drain.
class MessageDrain : public VideoControl, public ::testing::WithParamInterface<DrainRow> { };

TEST_P(MessageDrain, InputOnVideoArrivesAtDrainMapped)
{
    Attach();
    m_control->SetFullScreen(GetParam().fullScreen);
    VideoWindow* video = Window();
    const QPoint at(30, 40);
    // The point goes through screen coordinates, the only ones the two windows share in full
    // screen. It is computed after the switch, because that moves the video.
    const QPoint expected = m_drain->mapFromGlobal(video->mapToGlobal(at));

    QMouseEvent press(QEvent::MouseButtonPress, at, video->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, video->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &release);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(video, &key);

    // sendEvent() delivers at once, so no event loop is needed. The count stops the test before
    // the entries are read by index.
    ASSERT_EQ(m_drain->inputs.size(), 3u);
    EXPECT_EQ(m_drain->inputs[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(m_drain->inputs[0].position, expected);
    EXPECT_EQ(m_drain->inputs[1].type, QEvent::MouseButtonRelease);
    EXPECT_EQ(m_drain->inputs[2].key, int(Qt::Key_Space));
    EXPECT_TRUE(press.isAccepted());

    // Without a drain the input is left to the video's parent.
    m_control->SetMessageDrain(nullptr);
    // A new event is needed, as the first one already carries its accepted mark. Left unaccepted,
    // this one is offered by Qt to the parent widget.
    QMouseEvent again(QEvent::MouseButtonPress, at, video->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &again);
    EXPECT_EQ(m_drain->inputs.size(), 3u);
    EXPECT_FALSE(again.isAccepted());
}

INSTANTIATE_TEST_SUITE_P(Modes, MessageDrain,
    ::testing::Values(DrainRow { "in_owner", false }, DrainRow { "full_screen", true }), RowName());

} // namespace
