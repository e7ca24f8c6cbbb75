// The windows at device pixel ratio 2 (the program runs with QT_SCALE_FACTOR=2): the main
// window with its bars, the options sheet on each page and the about box show every control
// text whole.

#include "app/main_dlg.h"
#include "app/player_app.h"
#include "platform/win32_dialogs.h"
#include "settings/setting_keys.h"
#include "tests/ui/ui_test_support.h"
#include "ui/about/about_dlg.h"
#include "ui/options/options_dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The width of the widest line of a control text, its mnemonic marker taking no room.
int Needed(const QFontMetrics& metrics, const QString& text)
{
    // size() honours line breaks, so a text of two lines is measured by its longer line and not as
    // one long run. With the flag, "&Open" measures as "Open".
    return metrics.size(Qt::TextShowMnemonic, text).width();
}

// Every visible label, button and group title of `window` whose text is wider than the room
// it has, described for the failure message.
QStringList ClippedTexts(QWidget* window)
{
    QStringList clipped;
    // An exact fit passes; only a need greater than the room is reported. Both numbers are in
    // device-independent pixels, as widget geometry and font metrics are, so nothing is scaled by
    // the pixel ratio.
    const auto report = [&](QWidget* widget, const QString& text, int needed, int room) {
        if (needed > room)
            clipped << QStringLiteral("%1 \"%2\": %3 > %4").arg(widget->metaObject()->className(), text).arg(needed).arg(room);
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Widgets on a page that is not showing are hidden relative to the window and are skipped.
        // A caller therefore has to bring up each page it wants measured.
        if (!widget->isVisibleTo(window) || widget->width() <= 0)
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        // Rich text is left out because font metrics would count its tags as characters. Labels in
        // the automatic text format don't say which kind they hold, hence the second test on the
        // text itself.
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty() && label->textFormat() != Qt::RichText
            && !Qt::mightBeRichText(label->text())) {
            const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
            const QString text = label->text();
            // A wrapped label breaks its lines to fit the width, so lack of room shows as lack of
            // height. The two numbers in its report are heights, not widths.
            if (label->wordWrap())
                report(label, text, label->heightForWidth(label->width()), label->height());
            else
                report(label, text, metrics.boundingRect(room, int(label->alignment()) | Qt::TextShowMnemonic, text).width(), room.width());
        } else if (auto* box = qobject_cast<QCheckBox*>(widget); box && !box->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(box);
            // The contents rectangle leaves out the indicator and its gap, so the text is held
            // against the room that the style really gives it.
            const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            report(box, box->text(), Needed(metrics, box->text()), room.width());
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget); radio && !radio->text().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(radio);
            const QRect room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
            report(radio, radio->text(), Needed(metrics, radio->text()), room.width());
        } else if (auto* push = qobject_cast<QPushButton*>(widget); push && !push->text().isEmpty()) {
            // The whole button width counts as room, frame and padding included, so this catches
            // only text wider than the button itself.
            report(push, push->text(), Needed(metrics, push->text()), push->width());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty()) {
            report(group, group->title(), Needed(metrics, group->title()), group->width());
        }
    }
    return clipped;
}

class HighDpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is measured at
        // the wrong ratio.
        ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2";
        CPlayerApp::ApplyRegistryKey();
        SettingKeys::ShowAboutOnStart.Set(false);
    }

    // Runs `dialog` modally with `script` inside its modal loop, then cancels it.
    template <typename Dialog>
    static void RunModal(Dialog& dialog, const std::function<void()>& script)
    {
        // Queued before DoModal, which blocks; the timer fires once the modal loop turns. With the
        // dialog as context the callback is dropped if the dialog goes first, and the captured
        // references stay valid because DoModal returns only after the loop ends.
        QTimer::singleShot(0, &dialog, [&]() {
            RunUntilIdle();
            script();
            if (dialog.isVisible())
                static_cast<QDialog&>(dialog).reject();
        });
        dialog.DoModal();
    }
};

TEST_F(HighDpi, TheMainWindowAndItsBarsShowTheirTextsWhole)
{
    auto main = std::make_unique<CMainDlg>();
    // Must come before the window is shown, as Qt applies a change of modality only on showing.
    main->setWindowModality(Qt::ApplicationModal);
    main->Create();
    ShowActive(main.get());
    RunUntilIdle();
    EXPECT_EQ(main->devicePixelRatio(), 2);
    const QStringList clipped = ClippedTexts(main.get());
    EXPECT_TRUE(clipped.isEmpty()) << qPrintable(clipped.join(QStringLiteral("; ")));
    main->EndDialog(IDCANCEL);
}

TEST_F(HighDpi, EveryOptionsPageShowsItsTextsWhole)
{
    COptionsDialog options;
    int pages = 0;
    RunModal(options, [&]() {
        pages = options.GetPageCount();
        for (int page = 0; page < pages; ++page) {
            options.SetActivePage(page);
            // Lets the new page be shown and laid out before its widgets are measured.
            RunUntilIdle();
            const QStringList clipped = ClippedTexts(&options);
            EXPECT_TRUE(clipped.isEmpty()) << "page " << page << ": " << qPrintable(clipped.join(QStringLiteral("; ")));
        }
    });
    // Without a page the loop would check nothing and the test would still pass.
    EXPECT_GT(pages, 0);
}

TEST_F(HighDpi, TheAboutBoxShowsItsTextsWhole)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Brantlow Vuzu"));
    CAboutDlg about;
    bool checked = false;
    RunModal(about, [&]() {
        const QStringList clipped = ClippedTexts(&about);
        EXPECT_TRUE(clipped.isEmpty()) << qPrintable(clipped.join(QStringLiteral("; ")));
        checked = true;
    });
    // Proves that the script ran; otherwise a dialog that closed early would pass unmeasured.
    EXPECT_TRUE(checked);
}

} // namespace
