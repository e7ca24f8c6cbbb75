/*
 * Acts as a second client of the X server the player draws on: it lists the windows, fakes keys
 * and mouse through XTest, copies pixels off the screen and asks for the clipboard. One
 * connection, opened by the constructor, carries all of it, and a failed opening is tolerated only
 * by TopLevels and the destructor. Xlib may hold requests back, so the methods that act on windows
 * or input end in Sync. That waits for the server and not for the player, whose reaction has to be
 * polled for.
 */
#include "tests/e2e/x_client.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace {

// A timeout in PollUntil can be overrun by about this much, plus the time one call of `done`
// takes.
constexpr int kPollMs = 20;

// Memory handed out by Xlib has to go back through XFree, not delete.
struct XFreeDeleter {
    void operator()(void* data) const
    {
        if (data)
            XFree(data);
    }
};

template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

// NoSymbol tells Key that the part is no modifier and has to be looked up as an X key name.
KeySym ModifierKey(const QString& name)
{
    if (name == u"ctrl")
        return XK_Control_L;
    if (name == u"alt")
        return XK_Alt_L;
    if (name == u"shift")
        return XK_Shift_L;
    return NoSymbol;
}

// Windows of the player come and go between two requests about them; a request about one
// that has gone fails, and the window is then simply not there.
int IgnoreGoneWindows(Display*, XErrorEvent*)
{
    // Xlib's default handler would end the whole test process here; the value returned is ignored.
    return 0;
}

} // namespace

bool PollUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tried before the clock is read, so even a timeout of 0 gives it one chance.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

CXClient::CXClient(const QString& display) : m_display(XOpenDisplay(display.toLatin1().constData()))
{
    if (!m_display)
        return;
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(IgnoreGoneWindows);
    m_root = DefaultRootWindow(m_display);
    int event = 0, error = 0, major = 0, minor = 0;
    m_hasXTest = XTestQueryExtension(m_display, &event, &error, &major, &minor);
    // Never mapped, so TopLevels leaves it out; it exists to receive the clipboard's answer in
    // ClipboardText.
    m_own = XCreateSimpleWindow(m_display, m_root, 0, 0, 1, 1, 0, 0, 0);
}

CXClient::~CXClient()
{
    if (!m_display)
        return;
    XDestroyWindow(m_display, m_own);
    XCloseDisplay(m_display);
}

QString CXClient::StringProperty(XWindow window, const char* property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(m_display, property, False);
    // The length counts units of 4 bytes, so at most 4096 bytes are read and longer text is cut. A
    // property that does not exist also succeeds, but with no data, and ends as an empty string.
    if (XGetWindowProperty(m_display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) != Success)
        return {};
    const XPtr<unsigned char> owned(data);
    if (!data || format != 8)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
}

QString CXClient::WindowType(XWindow window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
    if (XGetWindowProperty(m_display, window, property, 0, 16, False, XA_ATOM, &type, &format, &count, &after, &data) != Success)
        return {};
    const XPtr<unsigned char> owned(data);
    if (!data || format != 32)
        return {};
    // Toolkits list their own types first and the standard one after them.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        const XPtr<char> name(XGetAtomName(m_display, atoms[i]));
        const QString text = QString::fromLatin1(name.get());
        // The prefix has 20 characters: "_NET_WM_WINDOW_TYPE_TOOLTIP" becomes "TOOLTIP", while a
        // toolkit's own name with another prefix is passed over.
        if (text.startsWith(QLatin1String("_NET_WM_WINDOW_TYPE_")))
            return text.mid(20);
    }
    return {};
}

QList<CTopLevel> CXClient::TopLevels()
{
    QList<CTopLevel> windows;
    if (!m_display)
        return windows;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // Children of the root come in stacking order, the lowest first, and the list keeps that
    // order.
    if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count))
        return windows;
    const XPtr<Window> owned(children);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A window that went away since the query fails here and is skipped like an unmapped one.
        if (!XGetWindowAttributes(m_display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        CTopLevel window;
        window.id = children[i];
        window.title = StringProperty(children[i], "_NET_WM_NAME");
        if (window.title.isEmpty())
            window.title = StringProperty(children[i], "WM_NAME");
        window.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
        Window owner = 0;
        window.transient = XGetTransientForHint(m_display, children[i], &owner) && owner != 0;
        window.type = WindowType(children[i]);
        window.popup = attributes.override_redirect;
        windows.append(window);
    }
    return windows;
}

void CXClient::Activate(Window window)
{
    XRaiseWindow(m_display, window);
    // The server refuses the focus to a window that is not viewable; the error handler swallows
    // that, and the focus stays where it was.
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    Sync();
}

void CXClient::RequestClose(Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window, which can
    // then close in its own way.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    Sync();
}

void CXClient::MoveWindow(XWindow window, QPoint topLeft)
{
    XMoveWindow(m_display, window, topLeft.x(), topLeft.y());
    Sync();
}

void CXClient::Key(const QString& keys)
{
    QList<KeyCode> pressed;
    for (const QString& part : keys.split(u'+')) {
        KeySym symbol = ModifierKey(part);
        if (symbol == NoSymbol)
            symbol = XStringToKeysym(part.toLatin1().constData());
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        if (code == 0)
            continue;
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        // Prepending makes the release run backwards: "ctrl+d" presses Control, then d, and lets
        // go of d before Control.
        pressed.prepend(code);
    }
    for (KeyCode code : pressed)
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    Sync();
}

void CXClient::Type(const QString& text)
{
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    for (const QChar character : text) {
        // Printable Latin-1 characters are their own key symbols.
        const KeySym symbol = character.unicode();
        const KeyCode code = XKeysymToKeycode(m_display, symbol);
        if (code == 0)
            continue;
        // A key's first level is its unshifted symbol. "a" and "A" share one key whose first level
        // is "a", so only "A" needs Shift.
        const bool shifted = XkbKeycodeToKeysym(m_display, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_display, shift, False, CurrentTime);
    }
    Sync();
}

void CXClient::MoveTo(QPoint screenPos)
{
    XTestFakeMotionEvent(m_display, -1, screenPos.x(), screenPos.y(), CurrentTime);
    Sync();
}

void CXClient::Click(QPoint screenPos, unsigned button)
{
    // A faked button event carries no position and lands where the pointer is.
    MoveTo(screenPos);
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    Sync();
}

QImage CXClient::Grab(const QRect& screenRect)
{
    // XGetImage fails for an area reaching off the screen. After the cut, the image starts at the
    // visible corner and not at that of `screenRect`.
    const QRect rect = screenRect.intersected(QRect(0, 0, DisplayWidth(m_display, 0), DisplayHeight(m_display, 0)));
    if (rect.isEmpty())
        return {};
    // Read from the root, the picture holds what the screen shows, including other windows lying
    // over the area.
    XImage* image = XGetImage(m_display, m_root, rect.x(), rect.y(), unsigned(rect.width()), unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage shot(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shot.scanLine(y));
        for (int x = 0; x < rect.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // The shifts fit pixels with red in bits 16 to 23, green in 8 to 15 and blue in 0 to
            // 7.
            line[x] = qRgb(int((pixel & image->red_mask) >> 16), int((pixel & image->green_mask) >> 8), int(pixel & image->blue_mask));
        }
    }
    XDestroyImage(image);
    return shot;
}

QString CXClient::ClipboardText(int timeoutMs)
{
    const Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    const Atom target = XInternAtom(m_display, "BRANTLOW_TEST_PASTE", False);
    // The clipboard's owner writes its text into the `target` property of m_own and then reports
    // with SelectionNotify; the property must not be read before that.
    XConvertSelection(m_display, clipboard, utf8, target, m_own, CurrentTime);
    Sync();
    XEvent event {};
    // The check does not block, so an owner that never answers costs only the timeout.
    const bool answered = PollUntil([&] { return XCheckTypedWindowEvent(m_display, m_own, SelectionNotify, &event); }, timeoutMs);
    // None as the property means that nobody owns the clipboard or that the owner cannot give
    // UTF-8 text.
    if (!answered || event.xselection.property == None)
        return {};
    return StringProperty(m_own, "BRANTLOW_TEST_PASTE");
}

void CXClient::Sync()
{
    // False keeps events already queued; True would throw away a SelectionNotify that
    // ClipboardText still waits for.
    XSync(m_display, False);
}
