// The start-up splash: the picture centred at its own size, one splash at a time, gone after
// its time, and taken away by a key or mouse press that never reaches the window behind it.

#include "res/resource_ids.h"
#include "tests/row_name.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialog_ext.h"
#include "ui/dlg_item.h"
#include "ui/splash.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTest>

#include <cmath>

namespace {

// The splash on the screen; null when there is none.
CSplashWnd* ShownSplash()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<CSplashWnd*>(window); splash && splash->isVisible())
            return splash;
    }
    return nullptr;
}

class Splash : public ::testing::Test {
protected:
    void SetUp() override { SetSplashDuration(4000); }
    void TearDown() override
    {
        if (CSplashWnd* splash = ShownSplash())
            splash->Hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(Splash, ShowsThePictureCentredAtItsOwnSize)
{
    ShowSplash(nullptr);
    CSplashWnd* splash = ShownSplash();
    ASSERT_NE(splash, nullptr);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // 1040 by 600 pixels at 192 dots per inch.
    const double inch = screen->logicalDotsPerInch();
    EXPECT_EQ(splash->size(), QSize(int(std::lround(1040 * inch / 192)), int(std::lround(600 * inch / 192))));
    EXPECT_LE((splash->geometry().center() - screen->availableGeometry().center()).manhattanLength(), 1);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    // The night-blue sky of the picture at its top, drawn upright.
    const QImage shown = splash->grab().toImage();
    const QColor sky = shown.pixelColor(4, 4);
    EXPECT_LT(sky.red(), 40);
    EXPECT_GT(sky.blue(), sky.red());
    EXPECT_GT(shown.pixelColor(4, shown.height() - 4).blue(), sky.blue()) << "lighter towards the bottom";
}

TEST_F(Splash, ShowsNoneBelowOneMillisecondAndOneAtATime)
{
    SetSplashDuration(0);
    ShowSplash(nullptr);
    EXPECT_EQ(ShownSplash(), nullptr);

    SetSplashDuration(4000);
    ShowSplash(nullptr);
    ShowSplash(nullptr);
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        shown += qobject_cast<CSplashWnd*>(window) && window->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(Splash, GoesWhenItsTimeIsUp)
{
    SetSplashDuration(100);
    QElapsedTimer clock;
    clock.start();
    ShowSplash(nullptr);
    ASSERT_NE(ShownSplash(), nullptr);
    while (ShownSplash() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(ShownSplash(), nullptr);
    EXPECT_GE(clock.elapsed(), 100);
}

// A window behind the splash that counts its accelerator Space and clicks on its Open
// button.
class CBehind : public CDialogExt {
public:
    CBehind() : CDialogExt(IDD_PLAYER_BAR)
    {
        m_commands.OnCommand(ID_PLAY_PAUSE, [this]() { ++spaces; });
        m_commands.OnCommand(IDC_OPEN, [this]() { ++clicks; });
    }
    int spaces = 0;
    int clicks = 0;
};

struct PressRow {
    const char* name;
    void (*press)(CBehind& window);
};

void PrintTo(const PressRow& row, std::ostream* out)
{
    *out << row.name;
}

class SplashPress : public Splash, public ::testing::WithParamInterface<PressRow> { };

TEST_P(SplashPress, TakesTheSplashAwayWithoutReachingTheWindowBehind)
{
    CBehind window;
    ASSERT_TRUE(window.Create());
    window.SetAccelerators(IDR_ACCEL_BAR);
    ShowActive(&window);
    GetDlgItem(&window, IDC_OPEN)->setFocus();
    ShowSplash(nullptr);
    ASSERT_NE(ShownSplash(), nullptr);

    GetParam().press(window);
    EXPECT_EQ(ShownSplash(), nullptr);
    EXPECT_EQ(window.spaces + window.clicks, 0);

    // The next press is the window's again.
    GetParam().press(window);
    EXPECT_EQ(window.spaces + window.clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SplashPress,
    ::testing::Values(
        PressRow { "key", [](CBehind& window) { QTest::keyClick(GetDlgItem(&window, IDC_OPEN), Qt::Key_Space); } },
        PressRow { "mouse", [](CBehind& window) { QTest::mouseClick(GetDlgItem(&window, IDC_OPEN), Qt::LeftButton); } }),
    RowName());

} // namespace
