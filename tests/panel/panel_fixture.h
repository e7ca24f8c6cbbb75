#pragma once
// One player panel (view above bar) in a window that stands in for the main window: it
// binds the settings, links view and bar as the main window does, records what the bar
// asks of it and runs the panels' update handlers whenever the event loop goes idle.

#include "panel/layout_host.h"
#include "panel/panel_bindings.h"
#include "panel/player_bar.h"
#include "panel/player_panel.h"
#include "panel/player_view.h"
#include "platform/video/video_renderer.h"
#include "res/resource_ids.h"
#include "settings/setting_keys.h"
#include "tests/graph/test_media.h"
#include "tests/ui/ui_test_support.h"

#include <QDialog>
#include <QTest>
#include <QElapsedTimer>
#include <QFrame>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <list>
#include <memory>

class CPanelHost : public QDialog, public ILayoutHost, public ISyncHost {
public:
    CPanelHost()
    {
        setWindowModality(Qt::ApplicationModal);
        resize(640, 520);
        new QVBoxLayout(this);
    }

    struct CPanel {
        std::unique_ptr<CPlayerView> view;
        std::unique_ptr<CPlayerBar> bar;
    };

    // A panel as the main window makes one; `player` 1 or 2.
    CPanel& AddPanel(int player)
    {
        CPanel& panel = m_panels.emplace_back();
        panel.view = std::make_unique<CPlayerView>();
        panel.bar = std::make_unique<CPlayerBar>();
        CreatePlayerPanel(*panel.view, *panel.bar, this, player, this, this);
        layout()->addWidget(panel.view.get());
        layout()->addWidget(panel.bar.get());
        return panel;
    }

    void ToggleTwoWindows() override { ++twoWindowToggles; }
    bool HasTwoWindows() const override { return m_panels.size() > 1; }
    void SetSync(bool on) override { syncCalls.append(on); }

    int twoWindowToggles = 0;
    QList<bool> syncCalls;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == CKickIdleEvent::EventType()) {
            for (CPanel& panel : m_panels) {
                panel.view->UpdatePanelControls();
                panel.bar->UpdatePanelControls();
            }
            return true;
        }
        return QDialog::event(event);
    }

private:
    std::list<CPanel> m_panels;
};

// The frame number drawn into the frame the view's renderer shows; -1 when none.
inline int ShownFrameNumber(CPlayerView& view)
{
    const GstPtr<GstElement> renderer = view.GetEngine().Graph().FindVideoRenderer();
    if (!renderer)
        return -1;
    GstSample* sample = VideoRendererLastSample(renderer.Get());
    const int number = sample ? ReadFrameNumber(sample) : -1;
    if (sample)
        gst_sample_unref(sample);
    return number;
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every case starts from the defaults, also when the cases share one process.
        for (const CSettingKey* key : { &SettingKeys::PlayCont, &SettingKeys::SyncVideo, &SettingKeys::VideoScale })
            key->Set(key->Default());
        m_panel = &m_host.AddPanel(1);
        ShowActive(&m_host);
        // Keys go where a click on the video puts them: to the panel's commands.
        QTest::mouseClick(View().VideoArea(), Qt::LeftButton);
    }
    void TearDown() override { QApplication::restoreOverrideCursor(); }

    CPlayerView& View() { return *m_panel->view; }
    CPlayerBar& Bar() { return *m_panel->bar; }
    QWidget* BarControl(UINT id) { return Bar().GetDlgItem(id); }

    // A key as the window system delivers it, to the focus widget (the video area when
    // nothing in the panel has the focus yet).
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !m_host.isAncestorOf(focus)) {
            View().VideoArea()->setFocus();
            focus = View().VideoArea();
        }
        QTest::keyClick(focus, key, modifiers);
    }

    bool Open(const QString& path)
    {
        const bool opened = View().OpenFile(path);
        RunUntilIdle();
        return opened;
    }

    CPanelHost m_host;
    CPanelHost::CPanel* m_panel = nullptr;
};
