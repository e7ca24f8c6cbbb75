#pragma once
// A journey through the real player: a private X server, the program started on it with
// the test's own hive file, and what a user sees and does (windows, keys, clicks, the
// frame number in the picture).

#include "tests/e2e/player_process.h"
#include "tests/e2e/screen_frame.h"
#include "tests/e2e/x_client.h"
#include "tests/e2e/xvfb_server.h"
#include "tests/settings/hive_fixture.h"

#include <memory>

inline const QString kAppName = QStringLiteral("Brantlow Vuzu");

class PlayerJourney : public HiveTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with `arguments` and waits for its main window, the splash taken
    // away and the window active; fails the test when it does not come.
    void StartPlayer(const QStringList& arguments, const QStringList& environment = {});
    // Closes the main window as the window manager's close box does and waits for the end.
    void ClosePlayer();

    CXClient& X() { return *m_x; }
    CPlayerProcess& Player() { return *m_player; }
    QString Display() const { return m_server->Display(); }
    static QString ConfigHome();

    // The player's main window as it is now (moves and resizes change it).
    CTopLevel MainWindow();
    // A dialog or message box of the player above the main window; id 0 when none comes.
    CTopLevel WaitForDialog(int timeoutMs = 10000);
    // The same, given the keyboard as a window manager gives it to a new window.
    CTopLevel ActivateDialog(int timeoutMs = 10000);
    bool WaitForNoDialog(int timeoutMs = 10000);
    // The options sheet, opened from the menu of `main`'s own space (what the system menu
    // offers elsewhere), with the keyboard; id 0 when it does not come.
    CTopLevel OpenOptions(const CTopLevel& main);
    CTopLevel OpenOptions() { return OpenOptions(MainWindow()); }
    // The text of the message box on top, as Ctrl+C in it copies it; empty without one.
    QString MessageBoxText();

    // The pictures shown in the main window now, left to right.
    QList<QRect> ShownPictures();

    // The frame number shown in `panel` (0 left, 1 right) now; -1 when none can be read.
    int ShownFrame(int panel = 0);
    // Waits until the frame shown in `panel` is `frame`; false after `timeoutMs`.
    bool WaitForFrame(int frame, int panel = 0, int timeoutMs = 5000);
    // Waits until `panel` shows a frame that stays for `stableMs` and returns it; -1 when none.
    int SteadyFrame(int panel = 0, int stableMs = 300, int timeoutMs = 5000);
    // Frame numbers seen while sampling `panel` for `durationMs` (unreadable ones left out).
    QList<int> WatchFrames(int durationMs, int panel = 0);

    // The shape of the clips' pictures, 4:3 unless a test plays another.
    void SetPictureAspect(QSize aspect) { m_pictureAspect = aspect; }

    // The player takes the click that activates it for itself (for at most one 50 ms tick
    // of its position timer); nothing in the window shows when that has passed.
    static void LetActivationSettle();

    // A key typed into the active main window.
    void Key(const QString& keys) { m_x->Key(keys); }

private:
    std::unique_ptr<CXvfbServer> m_server;
    std::unique_ptr<CXClient> m_x;
    std::unique_ptr<CPlayerProcess> m_player;
    XWindow m_mainWindow = 0;
    QSize m_pictureAspect { 4, 3 };
};
