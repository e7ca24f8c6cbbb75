/*
 * Runs an Xvfb child process and inspects or closes the windows on its display through Xlib.
 * CXvfb::Start has to succeed first, as it yields the display name that CXWindows connects to.
 * Each query walks the root window's children afresh, so no window list is kept between calls. The
 * server has to outlive the connection, because Xlib by default ends the process when a connection
 * breaks.
 */
#include "tests/install/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <utility>
#include <vector>

namespace {

// Applies to each wait in Start separately, not to the start as a whole.
constexpr int kServerStartMs = 10000;

// A window may go away between listing and asking about it; Xlib's default handler would
// end the test process for that.
int IgnoreError(Display*, XErrorEvent*)
{
    // Xlib ignores this value. The failed call still reports through its own return value, and the
    // callers skip that window.
    return 0;
}

} // namespace

// Asks the server to end, kills it after five seconds, then waits again so that the QProcess is
// not destroyed with a running child.
CXvfb::~CXvfb()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished(2000);
}

// Sets the display name only on success and writes `error` only on failure; `error` must not be
// null.
bool CXvfb::Start(QString* error)
{
    // -displayfd 1: the server chooses a free display and writes its number to stdout once
    // it accepts clients.
    m_server.start(QStringLiteral("Xvfb"),
                   { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!m_server.waitForStarted(kServerStartMs)) {
        *error = QStringLiteral("Xvfb does not start (%1); scripts/setup installs it").arg(m_server.errorString());
        return false;
    }
    QByteArray number;
    // The number can arrive in pieces and is complete only at the newline; otherwise the "1" of
    // "12" could pass for a display. The loop also ends when a wait fails, be it through the time
    // limit or the server's exit.
    while (!number.endsWith('\n') && m_server.waitForReadyRead(kServerStartMs))
        number += m_server.readAllStandardOutput();
    bool ok = false;
    number.trimmed().toInt(&ok);
    if (!ok) {
        *error = QStringLiteral("Xvfb names no display: %1").arg(QString::fromLocal8Bit(m_server.readAllStandardError()));
        return false;
    }
    // Output of "99" and a newline becomes ":99", the form XOpenDisplay takes.
    m_display = u':' + QString::fromLatin1(number.trimmed());
    return true;
}

// Owns the Xlib connection and the atoms looked up on it. All members stay null or zero when the
// display could not be opened.
struct CXWindows::Connection {
    Display* display = nullptr;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;

    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }

    // Reads only the UTF-8 window name; a window without one gives an empty title. The length 1024
    // counts 32-bit units, so up to 4096 bytes are read.
    QString TitleOf(Window window) const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        QString title;
        // Xlib also returns Success for a missing property or one of another type, hence the
        // checks of type and format. With format 8, `count` is the length in bytes.
        if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8String, &type, &format, &count,
                               &remaining, &data) == Success && data && type == utf8String && format == 8)
            title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        if (data)
            XFree(data);
        return title;
    }

    // The top-level windows shown now, with their titles.
    std::vector<std::pair<Window, QString>> Shown() const
    {
        std::vector<std::pair<Window, QString>> shown;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return shown;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // A window that has vanished since the listing makes the call return 0 and is left
            // out, like one that is not mapped.
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                shown.emplace_back(children[i], TitleOf(children[i]));
        }
        if (children)
            XFree(children);
        return shown;
    }
};

CXWindows::CXWindows(const QString& display) : m_connection(std::make_unique<Connection>())
{
    Connection& c = *m_connection;
    c.display = XOpenDisplay(display.toLocal8Bit().constData());
    if (!c.display)
        return;
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(IgnoreError);
    // False creates an atom that does not exist yet, so the lookup also works before any client
    // has used the name.
    c.netWmName = XInternAtom(c.display, "_NET_WM_NAME", False);
    c.utf8String = XInternAtom(c.display, "UTF8_STRING", False);
    c.wmProtocols = XInternAtom(c.display, "WM_PROTOCOLS", False);
    c.wmDeleteWindow = XInternAtom(c.display, "WM_DELETE_WINDOW", False);
}

// Defined here because unique_ptr needs the complete Connection to delete it.
CXWindows::~CXWindows() = default;

bool CXWindows::IsConnected() const
{
    return m_connection->display != nullptr;
}

QStringList CXWindows::ShownTitles()
{
    QStringList titles;
    if (!IsConnected())
        return titles;
    for (const auto& [window, title] : m_connection->Shown()) {
        if (!title.isEmpty())
            titles.append(title);
    }
    return titles;
}

// True means that a request was sent, not that a window has closed; the application may take its
// time or refuse.
bool CXWindows::RequestClose(const QString& title)
{
    Connection& c = *m_connection;
    if (!c.display)
        return false;
    // Toolkits keep small helper windows of the same name: every one is asked.
    bool asked = false;
    for (const auto& [window, shownTitle] : c.Shown()) {
        if (shownTitle != title)
            continue;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = c.wmProtocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(c.wmDeleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window.
        XSendEvent(c.display, window, False, NoEventMask, &event);
        asked = true;
    }
    // XSendEvent only queues the request; without the flush it could stay in the buffer until the
    // next call that talks to the server.
    XFlush(c.display);
    return asked;
}
