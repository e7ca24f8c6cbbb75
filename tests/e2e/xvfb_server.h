#pragma once
// A private X server for one test: Xvfb on a display number it picks itself, without a
// window manager, gone when the object goes.

#include <QString>

#include <sys/types.h>

class CXvfbServer {
public:
    CXvfbServer(int width = 1280, int height = 1024);
    ~CXvfbServer();
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;

    bool IsRunning() const { return m_pid > 0 && !m_display.isEmpty(); }
    // ":N", the value of DISPLAY for clients of this server.
    QString Display() const { return m_display; }
    // Why the server did not start; empty when it runs.
    QString Error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QString m_display;
    QString m_error;
};
