// Start-up on a media runtime that lacks an element: the user is told what to install, and
// the player ends without showing a window, neither the splash nor the main window.

#include "app/player_app.h"

#include "tests/graph/hidden_plugins.h"
#include "tests/app/message_box_answer.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUpRuntimeCheck, AMissingElementEndsStartUpWithoutAWindow)
{
    const CHiddenElement hidden("mpegpsdemux");
    ASSERT_TRUE(hidden.IsHidden());
    CMessageBoxAnswer answer;
    // A named file would show the splash before the main window.
    CPlayerApp app(QStringLiteral("-l=eng /videos/jump.mpg"));
    EXPECT_FALSE(app.InitInstance());

    ASSERT_EQ(answer.Boxes().size(), 1u);
    EXPECT_TRUE(answer.Boxes()[0].text.contains(QStringLiteral("mpegpsdemux (gstreamer1.0-plugins-bad)")))
        << answer.Boxes()[0].text.toStdString();
    EXPECT_EQ(answer.Boxes()[0].otherWindows, QStringList());
    EXPECT_EQ(answer.OtherModals(), QStringList());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
}

} // namespace
