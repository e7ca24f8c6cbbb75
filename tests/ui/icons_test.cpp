// Every image the dialogs and the bar ask for exists and draws something at its size.

#include "res/icons.h"
#include "res/resource_ids.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The share of pixels that are not transparent.
double Coverage(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            opaque += image.pixelColor(x, y).alpha() > 128 ? 1 : 0;
    }
    return double(opaque) / (image.width() * image.height());
}

TEST(Icons, EveryImageDrawsAtItsSize)
{
    const UINT buttonIcons[] = { IDI_BACK, IDI_FORWARD, IDI_STEP_FORWARD, IDI_STEP_BACK, IDI_PAUSE, IDI_STOP,
                                 IDI_OPEN, IDI_END, IDI_BEGIN, IDI_DEINTERLACE, IDI_FIND, IDI_TWO_WINDOWS, IDI_SYNC,
                                 IDI_CONTINUOUS, IDI_MARK_BEGIN, IDI_COPY, IDI_RELOAD, IDI_PLAY, IDI_MARK_END,
                                 IDI_INFO, IDB_WEB_LINK, IDB_MAIL_LINK, IDI_APP };
    for (const UINT id : buttonIcons) {
        SCOPED_TRACE(id);
        const QPixmap icon = LoadIconPixmap(id);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.deviceIndependentSize().toSize(), QSize(16, 16));
        // Clear at a glance: a glyph, neither a speck nor a filled square.
        EXPECT_GT(Coverage(icon), 0.12);
        EXPECT_LT(Coverage(icon), 0.95);
    }
    EXPECT_FALSE(LoadIconPixmap(IDI_APP, QSize(48, 48)).isNull());
    EXPECT_FALSE(LoadIconPixmap(IDI_MAKER_LOGO, QSize(83, 40)).isNull());
    EXPECT_TRUE(LoadIconPixmap(4711).isNull());
    EXPECT_TRUE(IconResourcePath(4711).isEmpty());
}

} // namespace
