#pragma once
// A test's connection to the X server, used as a user and a window manager would: the
// top-level windows with their titles and places, keys and clicks through the XTest
// extension, screenshots, the clipboard, and the requests a window manager makes
// (focus, close).

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

// Xlib's own header defines macros (Bool, None, Status) that Qt's headers must not see.
struct _XDisplay;
using XWindow = unsigned long;

struct CTopLevel {
    XWindow id = 0;
    QString title;
    QRect geometry;       // in screen coordinates
    bool transient = false; // owned by another window (dialogs, message boxes, menus)
    bool popup = false;     // placed by its program alone (menus, tooltips), no window manager's
    QString type;         // the last part of _NET_WM_WINDOW_TYPE: "NORMAL", "DIALOG", "SPLASH", "TOOLTIP"
};

class CXClient {
public:
    explicit CXClient(const QString& display);
    ~CXClient();
    CXClient(const CXClient&) = delete;
    CXClient& operator=(const CXClient&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    bool HasXTest() const { return m_hasXTest; }

    // The mapped top-level windows, bottom to top.
    QList<CTopLevel> TopLevels();
    // The mapped top-level window that `accept` picks, waited for up to `timeoutMs`; id 0 when none.
    template <typename Accept>
    CTopLevel WaitForWindow(Accept accept, int timeoutMs = 10000);
    // Waits until no mapped top-level window is accepted; false after `timeoutMs`.
    template <typename Accept>
    bool WaitForNoWindow(Accept accept, int timeoutMs = 10000);

    // What a window manager does when the user clicks a window: raise it, give it the focus.
    void Activate(XWindow window);
    // The window manager's close request (the close box).
    void RequestClose(XWindow window);
    // The user drags the window to `topLeft`.
    void MoveWindow(XWindow window, QPoint topLeft);

    // `keys` as X names joined by '+', the key last: "space", "Right", "ctrl+2", "alt+Return".
    void Key(const QString& keys);
    // Printable ASCII as typed on the keyboard, with Shift where the character needs it.
    void Type(const QString& text);
    void MoveTo(QPoint screenPos);
    void Click(QPoint screenPos, unsigned button = 1);

    QImage Grab(const QRect& screenRect);
    QImage Grab(const CTopLevel& window) { return Grab(window.geometry); }

    // The text of the CLIPBOARD selection as its owner offers it; empty when none comes.
    QString ClipboardText(int timeoutMs = 5000);

    // Every request sent and answered.
    void Sync();

private:
    QString StringProperty(XWindow window, const char* property);
    QString WindowType(XWindow window);

    _XDisplay* m_display = nullptr;
    XWindow m_root = 0;
    XWindow m_own = 0; // receives the clipboard's contents
    bool m_hasXTest = false;
};

// Runs until `done` holds; false after `timeoutMs`. Polls every 20 ms.
bool PollUntil(const std::function<bool()>& done, int timeoutMs);

template <typename Accept>
CTopLevel CXClient::WaitForWindow(Accept accept, int timeoutMs)
{
    CTopLevel found;
    PollUntil([&] {
        for (const CTopLevel& window : TopLevels()) {
            if (accept(window)) {
                found = window;
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

template <typename Accept>
bool CXClient::WaitForNoWindow(Accept accept, int timeoutMs)
{
    return PollUntil([&] {
        for (const CTopLevel& window : TopLevels()) {
            if (accept(window))
                return false;
        }
        return true;
    }, timeoutMs);
}
