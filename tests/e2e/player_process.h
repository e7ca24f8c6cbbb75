#pragma once
// The real player program, started on a test's X server with the test's configuration
// folder, as a user starts it from a shell: held to the file permissions as a user is.

#include "tests/e2e/x_client.h"

#include <QProcess>
#include <QStringList>

class CPlayerProcess {
public:
    // The program on `display`, keeping its settings under `configHome`.
    CPlayerProcess(const QString& display, const QString& configHome, const QStringList& arguments,
                   const QStringList& environment = {});
    ~CPlayerProcess();
    CPlayerProcess(const CPlayerProcess&) = delete;
    CPlayerProcess& operator=(const CPlayerProcess&) = delete;

    bool IsRunning() const { return m_process.state() == QProcess::Running; }
    // Waits for the end of the program; false when it still runs after `timeoutMs`.
    bool WaitForExit(int timeoutMs = 20000);
    int ExitCode() const { return m_process.exitCode(); }
    bool Crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    // What the program wrote to its standard error, for failure messages.
    QString Output();

private:
    QProcess m_process;
};

// The path of the built program.
QString PlayerProgram();
