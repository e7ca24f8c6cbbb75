#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, ReadsAndWritesTheStoredForm)
{
    CWindowPlacement placement;
    ASSERT_TRUE(ParsePlacement(QStringLiteral("10;20;810;620"), placement));
    EXPECT_FALSE(placement.maximized);
    EXPECT_EQ(placement.rect, QRect(10, 20, 800, 600));
    EXPECT_EQ(FormatPlacement(placement), QStringLiteral("10;20;810;620"));
    ASSERT_TRUE(ParsePlacement(QStringLiteral("Max"), placement));
    EXPECT_TRUE(placement.maximized);
    EXPECT_EQ(FormatPlacement(placement), QStringLiteral("Max"));

    for (const char* text : { "", "max", "1;2;3", "1;2;3;4;5", "a;b;c;d", "10;10;10;50", "50;50;10;10" })
        EXPECT_FALSE(ParsePlacement(QString::fromLatin1(text), placement)) << text;
}

TEST(WindowPlacement, AStoredPlaceOffEveryScreenIsCentredOnThePrimary)
{
    const QRect primary(0, 0, 1920, 1050);
    const QRect current(100, 100, 640, 480);
    const QList<QRect> screens { primary };
    // On the screen: kept.
    EXPECT_EQ(PlaceOnScreens(QRect(200, 100, 800, 600), current, screens, primary), QRect(200, 100, 800, 600));
    // Smaller than the window is now: no placement.
    EXPECT_EQ(PlaceOnScreens(QRect(200, 100, 600, 600), current, screens, primary), current);
    // Left on a monitor unplugged since: its size, centred on the primary screen.
    const QRect gone = PlaceOnScreens(QRect(2200, 100, 800, 600), current, screens, primary);
    EXPECT_EQ(gone.size(), QSize(800, 600));
    EXPECT_EQ(gone.center(), primary.center());
    // Larger than the screen: as large as the screen.
    EXPECT_EQ(PlaceOnScreens(QRect(-3000, 0, 2560, 1440), current, screens, primary).size(), QSize(1920, 1050));
    // A title bar only just above the screen cannot be grabbed.
    EXPECT_NE(PlaceOnScreens(QRect(100, -590, 800, 600), current, screens, primary).top(), -590);
}

} // namespace
