// The German interface with -l=deu: its dialogs and the bar's tooltips speak German.

#include "tests/e2e/e2e_fixture.h"
#include "tests/graph/test_media.h"

namespace {

// Buttons of the bar from the window's bottom left, as template 154 places them.
constexpr QPoint kPlayButton(40, -52);
constexpr QPoint kPauseButton(108, -52);

} // namespace

class LanguageJourney : public PlayerJourney {
protected:
    struct Texts {
        QString aboutTitle;
        QString optionsTitle;
        int playTipWidth = 0;
        int pauseTipWidth = 0;
    };

    // What the player shows in `language`: its dialogs' titles, its tooltips' widths.
    Texts ShownTexts(const QString& language)
    {
        Texts texts;
        StartPlayer({ QStringLiteral("-l=") + language, TestClip(DefaultClip(ClipFormat::Mp4H264)) });
        Key("F1");
        texts.aboutTitle = ActivateDialog().title;
        Key("Escape");
        EXPECT_TRUE(WaitForNoDialog());
        texts.optionsTitle = OpenOptions().title;
        Key("Escape");
        EXPECT_TRUE(WaitForNoDialog());
        texts.playTipWidth = TooltipWidth(kPlayButton);
        texts.pauseTipWidth = TooltipWidth(kPauseButton);
        ClosePlayer();
        return texts;
    }

    // The width of the tooltip that hovering at `fromBottomLeft` of the window brings.
    int TooltipWidth(QPoint fromBottomLeft)
    {
        const CTopLevel window = MainWindow();
        const QRect main = window.geometry;
        // Tooltips show in the active window only.
        X().Activate(window.id);
        LetActivationSettle();
        const auto isTip = [](const CTopLevel& w) { return w.type == u"TOOLTIP"; };
        X().MoveTo(QPoint(0, 0));
        EXPECT_TRUE(X().WaitForNoWindow(isTip));
        X().MoveTo(main.bottomLeft() + fromBottomLeft);
        return X().WaitForWindow(isTip).geometry.width();
    }
};

TEST_F(LanguageJourney, GermanDialogsAndTooltips)
{
    const Texts english = ShownTexts(QStringLiteral("eng"));
    const Texts german = ShownTexts(QStringLiteral("deu"));

    EXPECT_TRUE(english.aboutTitle.startsWith(QStringLiteral("Info about Brantlow Vuzu"))) << english.aboutTitle.toStdString();
    EXPECT_TRUE(german.aboutTitle.startsWith(QStringLiteral("Info über Brantlow Vuzu"))) << german.aboutTitle.toStdString();
    EXPECT_TRUE(english.optionsTitle.startsWith(QStringLiteral("Options"))) << english.optionsTitle.toStdString();
    EXPECT_TRUE(german.optionsTitle.startsWith(QStringLiteral("Optionen"))) << german.optionsTitle.toStdString();

    // "Play" is "Wiedergabe", "Pause" is "Pause" in both.
    ASSERT_GT(english.playTipWidth, 0);
    EXPECT_GT(german.playTipWidth, english.playTipWidth + 20);
    ASSERT_GT(english.pauseTipWidth, 0);
    EXPECT_EQ(german.pauseTipWidth, english.pauseTipWidth);
}
