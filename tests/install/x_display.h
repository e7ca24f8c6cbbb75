#pragma once
// A private X server for a test and the few things a test asks of its top-level windows.
// Xlib stays inside x_display.cpp: its macros (None, Bool, Status) clash with Qt and GoogleTest.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Xvfb on a display number the server picks itself, so that tests running at the same time
// never share one. Stopped when destroyed.
class CXvfb {
public:
    CXvfb() = default;
    ~CXvfb();
    CXvfb(const CXvfb&) = delete;
    CXvfb& operator=(const CXvfb&) = delete;

    // False, with the reason in `error`, when the server does not come up.
    bool Start(QString* error);
    QString Display() const { return m_display; }

private:
    QProcess m_server;
    QString m_display;
};

// A client connection to a display, looking at its shown top-level windows as a window
// manager would.
class CXWindows {
public:
    explicit CXWindows(const QString& display);
    ~CXWindows();
    CXWindows(const CXWindows&) = delete;
    CXWindows& operator=(const CXWindows&) = delete;

    bool IsConnected() const;
    // The titles (UTF-8 window names) of the top-level windows shown now.
    QStringList ShownTitles();
    // Asks the shown windows of that title to close, as a window manager's close button does
    // (WM_DELETE_WINDOW); false when no such window is shown.
    bool RequestClose(const QString& title);

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};
