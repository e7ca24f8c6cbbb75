// The position slider in the view's template: jumps to a press on the channel, drags,
// reports every move to the dialog's scroll handler, tells when a drag holds it, and
// shows a selection range.

#include "res/resource_ids.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialog.h"
#include "ui/pos_slider.h"

#include <QStyleOptionSlider>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Drives a CPosSlider inside a real dialog with mouse, key and wheel input and compares its value,
// the calls of the dialog's scroll handler and the Tracking signals. SetUp creates the dialog,
// binds the slider to its template id and gives it the range 0 to 1000. Tests aim at the thumb and
// groove rectangles they get from the style, so they need no fixed pixel positions. Reports
// collect in vectors in the order they come, which lets a test tell a late or doubled report from
// the right one.
class CTestSlider : public CPosSlider {
public:
    QRect Part(QStyle::SubControl part) const
    {
        // initStyleOption is protected, hence the derived class. The rectangle is in the slider's
        // own coordinates, the same that QTest takes for its mouse positions.
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, part, this);
    }
};

// The view's template; its scroll handler notes the value it finds.
class CSliderView : public CDialog {
public:
    CSliderView() : CDialog(IDD_PLAYER_VIEW) { }

    std::vector<int> scrolls;

protected:
    // Reads the value inside the handler, so an entry proves that the slider had already moved
    // when the dialog was told.
    void OnScroll(QAbstractSlider* slider) override { scrolls.push_back(slider->value()); }
};

class CPaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returns false so that the paint event still reaches the slider; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

class PosSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running, so the tests can use m_slider
        // without checking it.
        ASSERT_TRUE(m_view.Create());
        m_slider = new CTestSlider;
        ASSERT_TRUE(m_view.SubclassDlgItem(IDC_POS_SLIDER, m_slider));
        // As the view sets it up.
        m_slider->SetThumbLength(18);
        m_slider->SetJumpToClick(true);
        m_slider->setRange(0, 1000);
        m_slider->setPageStep(100);
        m_slider->setTickInterval(100);
        QObject::connect(m_slider, &CPosSlider::Tracking, [this](bool started) { m_events.push_back(started ? "track" : "untrack"); });
        ShowActive(&m_view);
    }

    // A point at `x` level with the middle of the thumb.
    QPoint OnChannel(int x) const { return QPoint(x, m_slider->Part(QStyle::SC_SliderHandle).center().y()); }

    CSliderView m_view;
    CTestSlider* m_slider = nullptr;
    std::vector<std::string> m_events;
};

TEST_F(PosSliderTest, APressOnTheChannelJumpsAtOnceAndItsReleaseReports)
{
    EXPECT_EQ(m_slider->Part(QStyle::SC_SliderHandle).height(), 18);
    const QPoint press = OnChannel(m_slider->width() * 3 / 4);
    QTest::mousePress(m_slider, Qt::LeftButton, {}, press);
    ProcessEvents();
    EXPECT_TRUE(m_slider->Part(QStyle::SC_SliderHandle).contains(press));
    // The thumb's centre travels over the groove less the thumb's own width, not over the full
    // width, so three quarters of the width is only about 750.
    EXPECT_NEAR(m_slider->value(), 750, 15);
    EXPECT_TRUE(m_slider->isSliderDown());
    // The value has jumped but the dialog is not told yet: for a press on the channel the single
    // report comes with the release.
    EXPECT_TRUE(m_view.scrolls.empty());
    EXPECT_EQ(m_events, (std::vector<std::string> { "track" }));

    QTest::mouseRelease(m_slider, Qt::LeftButton, {}, press);
    ProcessEvents();
    EXPECT_EQ(m_view.scrolls, (std::vector<int> { m_slider->value() }));
    EXPECT_EQ(m_events, (std::vector<std::string> { "track", "untrack" }));
}

TEST_F(PosSliderTest, APressOnTheThumbDragsWithoutAJumpAndEveryMoveReports)
{
    m_slider->setValue(500);
    // Three pixels off the centre: a jump would centre the thumb under the pointer and change the
    // value, so an unchanged 500 proves that the thumb was taken where it was gripped.
    const QPoint grip = m_slider->Part(QStyle::SC_SliderHandle).center() + QPoint(3, 0);
    QTest::mousePress(m_slider, Qt::LeftButton, {}, grip);
    ProcessEvents();
    EXPECT_EQ(m_slider->value(), 500);
    EXPECT_TRUE(m_view.scrolls.empty());

    QTest::mouseMove(m_slider, grip + QPoint(40, 0));
    ProcessEvents();
    EXPECT_GT(m_slider->value(), 500);
    EXPECT_TRUE(m_slider->Part(QStyle::SC_SliderHandle).contains(grip + QPoint(40, 0)));
    // The move itself is reported, and the release further down adds nothing because the value has
    // not changed since. The setValue at the start was not reported either.
    EXPECT_EQ(m_view.scrolls, (std::vector<int> { m_slider->value() }));

    QTest::mouseRelease(m_slider, Qt::LeftButton, {}, grip + QPoint(40, 0));
    ProcessEvents();
    EXPECT_EQ(m_view.scrolls.size(), 1u);
    EXPECT_EQ(m_events, (std::vector<std::string> { "track", "untrack" }));
}

TEST_F(PosSliderTest, WithoutJumpingAPressOnTheChannelStepsAPage)
{
    m_slider->SetJumpToClick(false);
    QTest::mouseClick(m_slider, Qt::LeftButton, {}, OnChannel(m_slider->width() * 3 / 4));
    ProcessEvents();
    // The press lies near 750, but the value goes up from 0 by one page step of 100. Tracking
    // still starts and ends around it.
    EXPECT_EQ(m_slider->value(), 100);
    EXPECT_EQ(m_view.scrolls, (std::vector<int> { 100 }));
    EXPECT_EQ(m_events, (std::vector<std::string> { "track", "untrack" }));
}

TEST_F(PosSliderTest, KeysAndTheWheelReportTheirMoves)
{
    m_slider->setFocus();
    // The values build on each other from 0: Right adds 1, Page Up adds the page step of 100 to
    // make 101, End goes to 1000 and Left takes 1 off.
    const std::pair<Qt::Key, int> keys[] = { { Qt::Key_Right, 1 }, { Qt::Key_PageUp, 101 }, { Qt::Key_End, 1000 }, { Qt::Key_Left, 999 } };
    for (const auto& [key, value] : keys) {
        QTest::keyClick(m_slider, key);
        ProcessEvents();
        ASSERT_FALSE(m_view.scrolls.empty());
        EXPECT_EQ(m_view.scrolls.back(), value) << key;
    }
    const QPointF at = OnChannel(10);
    QWheelEvent wheel(at, m_slider->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_slider, &wheel);
    ProcessEvents();
    // An angle of -120 is one wheel notch towards the user. How far a notch moves depends on the
    // system's scroll setting, so only the direction is checked.
    EXPECT_LT(m_slider->value(), 999);
    EXPECT_EQ(m_view.scrolls.back(), m_slider->value());
    EXPECT_EQ(m_view.scrolls.size(), 5u);
}

TEST_F(PosSliderTest, TheSelectionShowsOnTheChannelUntilCleared)
{
    CPaintCounter counter;
    m_slider->installEventFilter(&counter);
    const QRect groove = m_slider->Part(QStyle::SC_SliderGroove);
    const int thumb = m_slider->Part(QStyle::SC_SliderHandle).width();
    // The x of the thumb's centre at a value. With a groove 518 wide from 0 and a thumb of 18, the
    // value 250 is at 9 + 250 * 500 / 1000 = 134. The 1000 is the range from SetUp.
    auto xOf = [&](int value) { return groove.left() + thumb / 2 + value * (groove.width() - thumb) / 1000; };
    const QColor highlight = m_slider->palette().color(QPalette::Highlight);
    auto highlighted = [&](int value) {
        // A grab has device pixels, so it is scaled back to the widget's size before a pixel is
        // looked up. The thumb stays at 0, clear of the sampled values.
        return m_slider->grab().toImage().scaled(m_slider->size()).pixelColor(xOf(value), groove.center().y()) == highlight;
    };

    m_slider->SetSelection(200, 600);
    ProcessEvents();
    // Read before the first call of highlighted, because grab paints the slider too and would
    // raise the count by itself. For the same reason the count is set to 0 again before the
    // selection is cleared.
    EXPECT_GT(counter.paints, 0);
    EXPECT_TRUE(m_slider->HasSelection());
    EXPECT_EQ(m_slider->SelectionStart(), 200);
    EXPECT_EQ(m_slider->SelectionEnd(), 600);
    EXPECT_TRUE(highlighted(250));
    EXPECT_TRUE(highlighted(550));
    EXPECT_FALSE(highlighted(650));
    EXPECT_FALSE(highlighted(150));

    counter.paints = 0;
    m_slider->ClearSelection();
    ProcessEvents();
    EXPECT_GT(counter.paints, 0);
    EXPECT_FALSE(m_slider->HasSelection());
    EXPECT_EQ(m_slider->SelectionStart(), -1);
    EXPECT_EQ(m_slider->SelectionEnd(), -1);
    EXPECT_FALSE(highlighted(400));
}

} // namespace
