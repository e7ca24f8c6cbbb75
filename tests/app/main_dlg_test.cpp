// The main window with its panels, offscreen: placement across runs, one and two video
// windows, synchronisation, drops and the about box.

#include "app/main_dlg.h"
#include "app/player_app.h"
#include "panel/player_bar.h"
#include "panel/player_view.h"
#include "platform/video/video_renderer.h"
#include "platform/win32_dialogs.h"
#include "res/resource_ids.h"
#include "settings/setting_keys.h"
#include "tests/graph/test_media.h"
#include "tests/ui/ui_test_support.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

QString Clip(int frames = 75)
{
    ClipRequest request = DefaultClip(ClipFormat::Mp4H264);
    request.frames = frames;
    return TestClip(request);
}

int ShownFrame(CPlayerView* view)
{
    const GstPtr<GstElement> renderer = view->GetEngine().Graph().FindVideoRenderer();
    GstSample* sample = renderer ? VideoRendererLastSample(renderer.Get()) : nullptr;
    const int number = sample ? ReadFrameNumber(sample) : -1;
    if (sample)
        gst_sample_unref(sample);
    return number;
}

class MainDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPlayerApp::ApplyRegistryKey();
        SettingKeys::ShowAboutOnStart.Set(false);
    }
    void TearDown() override { Close(); }

    // A main window as start-up runs it: modal, so that idle updates reach it.
    CMainDlg& Open()
    {
        m_main = std::make_unique<CMainDlg>();
        m_main->setWindowModality(Qt::ApplicationModal);
        m_main->Create();
        ShowActive(m_main.get());
        RunUntilIdle();
        return *m_main;
    }

    void Close()
    {
        if (!m_main)
            return;
        m_main->EndDialog(IDCANCEL);
        m_main.reset();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    }

    std::unique_ptr<CMainDlg> m_main;
};

TEST_F(MainDlgTest, AMaximisedWindowComesBackMaximised)
{
    CMainDlg& main = Open();
    main.showMaximized();
    ASSERT_TRUE(WaitFor([&]() { return main.isMaximized(); }));
    Close();
    EXPECT_EQ(SettingKeys::Pos.Get().AsString(), QStringLiteral("Max"));
    CMainDlg& again = Open();
    EXPECT_TRUE(again.isMaximized());
}

TEST_F(MainDlgTest, TheOneWindowWidthIsStoredFromTwoWindowsAndTwoWindowsAreNot)
{
    CMainDlg& main = Open();
    const int single = main.width();
    // Keys typed into the recent-file box, where the focus starts, are text.
    QTest::mouseClick(main.GetView(0)->VideoArea(), Qt::LeftButton);
    Key(Qt::Key_F2);
    ASSERT_EQ(main.GetWindowCount(), 2);
    // Widened for two bars, as far as the screen allows.
    const int needed = 2 * main.GetBar(0)->GetTemplateSize().width() + 16;
    const int frame = main.frameGeometry().width() - main.width();
    EXPECT_EQ(main.frameGeometry().width(), std::min(needed + frame, main.screen()->availableGeometry().width()));
    Close();
    CMainDlg& again = Open();
    EXPECT_EQ(again.GetWindowCount(), 1);
    EXPECT_EQ(again.width(), single);
}

TEST_F(MainDlgTest, TheSecondWindowJoinsTheFirstInStep)
{
    const QString clip = Clip();
    ASSERT_FALSE(clip.isEmpty());
    GetSettings()->Set(SettingKeys::RecentFilesSection(2), clip, LONG(1));
    CMainDlg& main = Open();
    ASSERT_TRUE(main.GetView(0)->OpenFile(clip));
    main.GetView(0)->SetRateAndShow(0.5);
    ASSERT_TRUE(main.GetView(0)->SetDeinterlace(true));
    main.GetView(0)->GetEngine().Run();
    main.ToggleTwoWindows();
    CPlayerView* second = main.GetView(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetFileName(), clip);
    EXPECT_DOUBLE_EQ(second->GetRate(), 0.5);
    EXPECT_TRUE(second->IsDeinterlace());
    EXPECT_TRUE(second->IsRunning());
    EXPECT_EQ(second->GetEngine().Graph().GetVolume(), 0);
}

TEST_F(MainDlgTest, OneBarDrivesBothViewsToTheSameFrame)
{
    const QString clip = Clip();
    CMainDlg& main = Open();
    ASSERT_TRUE(main.GetView(0)->OpenFile(clip));
    main.ToggleTwoWindows();
    ASSERT_TRUE(main.GetView(1)->OpenFile(clip));
    QTest::mouseClick(main.GetView(0)->VideoArea(), Qt::LeftButton, {}, QPoint(1, 1));
    Key(Qt::Key_PageDown);
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Right);
    EXPECT_TRUE(WaitFor([&]() { return ShownFrame(main.GetView(0)) == 29 && ShownFrame(main.GetView(1)) == 29; }));
    Key(Qt::Key_Space);
    // Pause once both play: on a loaded machine the start alone can take longer than any
    // fixed wait.
    EXPECT_TRUE(WaitFor([&]() { return ShownFrame(main.GetView(0)) > 29 && ShownFrame(main.GetView(1)) > 29; }));
    Key(Qt::Key_Space);
    // Both pause past where they started. The bar starts and pauses the views one after the
    // other, so on a loaded machine they may lie a few frames apart; how closely they keep in
    // step while playing is measured in bench/ (sync-drift-frames).
    constexpr int kStartSkew = 5;
    EXPECT_TRUE(WaitFor([&]() {
        const int first = ShownFrame(main.GetView(0));
        const int second = ShownFrame(main.GetView(1));
        return !main.GetView(0)->IsRunning() && !main.GetView(1)->IsRunning() && first > 29 && second > 29
            && std::abs(first - second) <= kStartSkew;
    })) << "paused on frames " << ShownFrame(main.GetView(0)) << " and " << ShownFrame(main.GetView(1));
}

TEST_F(MainDlgTest, AFileDroppedOnTheSecondPanelOpensThere)
{
    const QString clip = Clip();
    CMainDlg& main = Open();
    main.ToggleTwoWindows();
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(clip) });
    CPlayerBar* bar = main.GetBar(1);
    const QPoint onBar = bar->geometry().center();
    QDragEnterEvent enter(onBar, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &enter);
    QDropEvent drop(onBar, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&main, &drop);
    EXPECT_EQ(main.GetView(1)->GetFileName(), clip);
    EXPECT_FALSE(main.GetView(0)->HasMedia());
}

TEST_F(MainDlgTest, F1ShowsTheAboutBox)
{
    CMainDlg& main = Open();
    QString shown;
    QTimer::singleShot(0, [&]() {
        WaitFor([&]() { return QApplication::activeModalWidget() != &main; });
        if (QWidget* box = QApplication::activeModalWidget(); box && box != &main) {
            shown = QString::fromLatin1(box->metaObject()->className());
            box->close();
        }
    });
    Key(Qt::Key_F1);
    EXPECT_EQ(shown, QStringLiteral("CAboutDlg"));
}

} // namespace
