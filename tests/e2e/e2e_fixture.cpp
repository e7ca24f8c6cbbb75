/*
 * Drives the player from outside, through an X display of its own for each test, and judges it by
 * its windows, clipboard and screenshots. SetUp starts the server and then the client; StartPlayer
 * launches the process and records the main window's id, which the later calls rely on. Dialog
 * helpers wait for a window before sending input, and the frame helpers poll screenshots until the
 * wanted picture appears. ClosePlayer ends a session, and TearDown cleans up whatever a failed
 * test left behind.
 */
#include "tests/e2e/e2e_fixture.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kActivationSettleMs = 150;

// Dialogs and message boxes; menus are transient too, but pop up.
bool IsDialog(const CTopLevel& window)
{
    return window.transient && !window.popup;
}

// The title alone does not decide: a splash, tooltip or transient window bearing the application's
// name is turned down too.
bool IsMainWindow(const CTopLevel& window)
{
    return window.title == kAppName && !window.transient && window.type != u"SPLASH" && window.type != u"TOOLTIP";
}

} // namespace

void PlayerJourney::SetUp()
{
    // The base class comes first, before the Store call below. A fatal assertion here leaves the
    // later members null, which TearDown allows for by testing m_player before it uses m_x.
    HiveTest::SetUp();
    m_server = std::make_unique<CXvfbServer>();
    ASSERT_TRUE(m_server->IsRunning()) << m_server->Error().toStdString();
    m_x = std::make_unique<CXClient>(m_server->Display());
    ASSERT_TRUE(m_x->IsOpen());
    ASSERT_TRUE(m_x->HasXTest());
    // The about box comes up on a start without a file; these journeys do not need it.
    Store(QStringLiteral("Settings"), QStringLiteral("ShowAboutOnStart"), RegistryValue::FromDword(0));
}

void PlayerJourney::TearDown()
{
    // A journey that failed half-way may leave a dialog open, which holds the main window.
    if (m_player && m_player->IsRunning()) {
        for (const CTopLevel& window : m_x->TopLevels()) {
            if (IsDialog(window))
                m_x->RequestClose(window.id);
        }
        WaitForNoDialog(2000);
        ClosePlayer();
    }
    if (m_player) {
        EXPECT_FALSE(m_player->Crashed()) << m_player->Output().toStdString();
    }
    // The player and the client both use the display, so the server goes last.
    m_player.reset();
    m_x.reset();
    m_server.reset();
}

QString PlayerJourney::ConfigHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

void PlayerJourney::StartPlayer(const QStringList& arguments, const QStringList& environment)
{
    // Another player may be running on the same display.
    QList<XWindow> earlier;
    // The ids are taken before the launch; afterwards the new main window could not be told from
    // one already there.
    for (const CTopLevel& window : m_x->TopLevels())
        earlier.append(window.id);
    m_player = std::make_unique<CPlayerProcess>(Display(), ConfigHome(), arguments, environment);
    ASSERT_TRUE(m_player->IsRunning()) << PlayerProgram().toStdString();
    const CTopLevel main = m_x->WaitForWindow([&](const CTopLevel& w) { return IsMainWindow(w) && !earlier.contains(w.id); }, kStartTimeoutMs);
    // A fatal assertion leaves only this function, so the calling test runs on unless it checks
    // for the failure itself.
    ASSERT_NE(main.id, 0u) << "no main window; " << m_player->Output().toStdString();
    m_mainWindow = main.id;
    // A press anywhere takes the splash away, as the user does who does not wait for it.
    const CTopLevel splash = m_x->WaitForWindow([](const CTopLevel& w) { return w.type == u"SPLASH"; }, 500);
    // The splash gets half a second to appear; if none does, the id is 0 and the click is skipped.
    if (splash.id) {
        m_x->Click(splash.geometry.center());
        ASSERT_TRUE(m_x->WaitForNoWindow([](const CTopLevel& w) { return w.type == u"SPLASH"; }));
    }
    m_x->Activate(main.id);
    LetActivationSettle();
}

void PlayerJourney::LetActivationSettle()
{
    QThread::msleep(kActivationSettleMs);
}

void PlayerJourney::ClosePlayer()
{
    const CTopLevel main = MainWindow();
    // If the window has already gone there is nothing to ask, but the exit and its code are still
    // checked.
    if (main.id)
        m_x->RequestClose(main.id);
    ASSERT_TRUE(m_player->WaitForExit()) << "the player did not end after its window was closed";
    EXPECT_EQ(m_player->ExitCode(), 0);
}

CTopLevel PlayerJourney::MainWindow()
{
    // Looks for the recorded id, not the title, so a second player on the display is not mistaken
    // for this one.
    return m_x->WaitForWindow([&](const CTopLevel& w) { return w.id == m_mainWindow; }, 2000);
}

CTopLevel PlayerJourney::WaitForDialog(int timeoutMs)
{
    return m_x->WaitForWindow(IsDialog, timeoutMs);
}

// Returns an id of 0 if no dialog comes up in time, so callers must test it before they send keys.
CTopLevel PlayerJourney::ActivateDialog(int timeoutMs)
{
    const CTopLevel dialog = WaitForDialog(timeoutMs);
    if (dialog.id) {
        m_x->Activate(dialog.id);
        LetActivationSettle();
    }
    return dialog;
}

bool PlayerJourney::WaitForNoDialog(int timeoutMs)
{
    return m_x->WaitForNoWindow(IsDialog, timeoutMs);
}

CTopLevel PlayerJourney::OpenOptions(const CTopLevel& main)
{
    // The side margin beside the panels belongs to the window itself.
    m_x->Click(QPoint(main.geometry.left() + 3, main.geometry.top() + main.geometry.height() / 3), 3);
    const CTopLevel menu = m_x->WaitForWindow([](const CTopLevel& w) { return w.popup && w.transient; });
    if (!menu.id)
        return {};
    // "Options..." is the first entry.
    m_x->Click(menu.geometry.topLeft() + QPoint(menu.geometry.width() / 2, 10));
    return ActivateDialog();
}

QString PlayerJourney::MessageBoxText()
{
    // An empty result means that no dialog came up or that the clipboard stayed empty for five
    // seconds.
    if (!ActivateDialog().id)
        return {};
    Key("ctrl+c");
    // The box takes the clipboard when it has handled the key.
    QString text;
    PollUntil([&] { text = m_x->ClipboardText(1000); return !text.isEmpty(); }, 5000);
    return text;
}

QList<QRect> PlayerJourney::ShownPictures()
{
    return FindPictures(m_x->Grab(MainWindow()), m_pictureAspect);
}

int PlayerJourney::ShownFrame(int panel)
{
    // One screenshot serves both steps, so the rectangle found fits the image that is read. A
    // panel without a picture gives -1.
    const QImage shot = m_x->Grab(MainWindow());
    const QList<QRect> pictures = FindPictures(shot, m_pictureAspect);
    if (panel >= pictures.size())
        return -1;
    return ReadScreenFrame(shot, pictures[panel]);
}

bool PlayerJourney::WaitForFrame(int frame, int panel, int timeoutMs)
{
    // Succeeds on the first match, even if the frame changes right after; SteadyFrame is the one
    // that waits for the picture to rest.
    return PollUntil([&] { return ShownFrame(panel) == frame; }, timeoutMs);
}

int PlayerJourney::SteadyFrame(int panel, int stableMs, int timeoutMs)
{
    // Differs from the -1 of a missing picture, so even that first reading counts as a change and
    // restarts the clock.
    int last = -2;
    QElapsedTimer steady;
    steady.start();
    int result = -1;
    PollUntil([&] {
        const int now = ShownFrame(panel);
        if (now != last) {
            last = now;
            steady.restart();
            return false;
        }
        // Readings of 0, 0, 1, 1 restart the clock at the first 1, and 1 is returned once it has
        // held for stableMs. A missing picture never counts as steady, so the call then runs to
        // its timeout and returns -1.
        if (now >= 0 && steady.elapsed() >= stableMs) {
            result = now;
            return true;
        }
        return false;
    }, timeoutMs);
    return result;
}

QList<int> PlayerJourney::WatchFrames(int durationMs, int panel)
{
    QList<int> seen;
    PollUntil([&] {
        const int now = ShownFrame(panel);
        if (now >= 0)
            seen.append(now);
        // Never reporting success keeps the polling going for the whole duration. Repeats are kept
        // and unreadable shots dropped: 4, 4, -1, 5 gives 4, 4, 5.
        return false;
    }, durationMs);
    return seen;
}
