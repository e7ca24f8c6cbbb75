#pragma once
// Idle time: each time the event loop of the user-interface thread has handled everything
// and is about to wait, the modal window on top receives a CKickIdleEvent, in which a
// dialog runs the update handlers of its controls.

#include <QEvent>
#include <QObject>

class CKickIdleEvent : public QEvent {
public:
    // 0 on the first idle moment after events.
    explicit CKickIdleEvent(int idleCount = 0);

    static QEvent::Type EventType();
    int IdleCount() const { return m_idleCount; }

private:
    int m_idleCount;
};

class CIdleDispatcher : public QObject {
    Q_OBJECT

public:
    // Listening from the first call on; call it on the user-interface thread.
    static CIdleDispatcher& Instance();

signals:
    // After each idle pass that reached a window.
    void Kicked();

private:
    CIdleDispatcher();
    void OnAboutToBlock();

    bool m_inPass = false;
};
