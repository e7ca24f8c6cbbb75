/*
 * Turns the event dispatcher's signal that it is about to wait into a synchronous idle event for
 * the active modal widget, then announces the pass.
 */
#include "ui/idle_update.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <QWidget>

CKickIdleEvent::CKickIdleEvent(int idleCount) : QEvent(EventType()), m_idleCount(idleCount) { }

QEvent::Type CKickIdleEvent::EventType()
{
    // Registered once, on first use, so every event of this class carries the same type.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CIdleDispatcher& CIdleDispatcher::Instance()
{
    static CIdleDispatcher* const dispatcher = new CIdleDispatcher;
    return *dispatcher;
}

CIdleDispatcher::CIdleDispatcher()
{
    // instance() is the calling thread's dispatcher, which ties the object to the thread that
    // first asks for it.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &CIdleDispatcher::OnAboutToBlock);
}

void CIdleDispatcher::OnAboutToBlock()
{
    // An open popup menu has its items updated before it shows; the window behind waits.
    if (m_inPass || QApplication::activePopupWidget())
        return;
    QPointer<QWidget> window = QApplication::activeModalWidget();
    if (!window)
        return;
    // A handler that runs a nested event loop would bring us here again; the flag stops that
    // second pass.
    m_inPass = true;
    CKickIdleEvent kick(0);
    QCoreApplication::sendEvent(window, &kick);
    m_inPass = false;
    emit Kicked();
}
