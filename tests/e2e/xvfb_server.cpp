/*
 * Spawns Xvfb and learns its display number through a pipe: the child inherits the write end, and
 * the constructor blocks on the read end until the number arrives. A failed start throws nothing
 * but leaves m_display empty and a reason in m_error. The destructor ends and reaps whatever child
 * m_pid names.
 */
#include "tests/e2e/xvfb_server.h"

#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kStartTimeoutMs = 15000;

// Reads what Xvfb writes to the display-number pipe once it accepts clients.
QByteArray ReadDisplayNumber(int fd)
{
    QByteArray text;
    pollfd wait { fd, POLLIN, 0 };
    // The number may come in pieces, so reading goes on to the newline: "9" then "9\n" gives "99".
    // The timeout applies to each wait, not to the whole.
    while (!text.endsWith('\n') && poll(&wait, 1, kStartTimeoutMs) > 0) {
        char buffer[16];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, got);
    }
    return text.trimmed();
}

} // namespace

CXvfbServer::CXvfbServer(int width, int height)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        m_error = QStringLiteral("no pipe");
        return;
    }
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string screen = std::to_string(width) + 'x' + std::to_string(height) + "x24";
    const char* args[] = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset", nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // The server's own chatter (keymap warnings) is not the test's output.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, const_cast<char**>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a server that dies early ends the read at once instead of
    // using up the timeout.
    close(pipeFds[1]);
    if (spawned != 0) {
        m_pid = -1;
        m_error = QStringLiteral("Xvfb cannot be started (scripts/setup installs it)");
        close(pipeFds[0]);
        return;
    }
    const QByteArray number = ReadDisplayNumber(pipeFds[0]);
    close(pipeFds[0]);
    // m_pid stays set here, so the destructor still stops this child.
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display number");
        return;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
}

CXvfbServer::~CXvfbServer()
{
    // kill with 0 or -1 would signal a whole group of processes.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
}
