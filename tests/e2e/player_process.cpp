#include "tests/e2e/player_process.h"

#include <QProcessEnvironment>

#include <linux/capability.h>
#include <sys/prctl.h>

namespace {

// A user's player is held to the file permissions; the tests run as root, whose program
// would read every folder. Runs in the child, between fork and exec.
void HoldToFilePermissions()
{
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
}

} // namespace

CPlayerProcess::CPlayerProcess(const QString& display, const QString& configHome, const QStringList& arguments,
                               const QStringList& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    // The tests themselves run offscreen; the program draws on the X server.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR"));
    for (const QString& assignment : environment)
        env.insert(assignment.section(u'=', 0, 0), assignment.section(u'=', 1));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setChildProcessModifier(HoldToFilePermissions);
    m_process.start(PlayerProgram(), arguments);
    m_process.waitForStarted();
}

CPlayerProcess::~CPlayerProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

bool CPlayerProcess::WaitForExit(int timeoutMs)
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
}

QString CPlayerProcess::Output()
{
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

QString PlayerProgram()
{
    return QStringLiteral(BRANTLOW_PLAYER_PROGRAM);
}
