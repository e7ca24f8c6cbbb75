/*
 * Turns a shortcut event on a button into an immediate click() and consumes the event, so that the
 * button's own animated click does not follow. Other events pass through untouched.
 */
#include "ui/mnemonic_click.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QShortcutEvent>

namespace {

class CMnemonicClick : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Two controls with the same letter: the button's own handling moves the focus
        // between them.
        if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return false;
        if (button->focusPolicy() != Qt::NoFocus)
            button->setFocus(Qt::ShortcutFocusReason);
        button->click();
        return true;
    }
};

} // namespace

void ClickAtOnceOnMnemonic(QAbstractButton* button)
{
    // The filter holds no state, so one object serves every button; it is never deleted.
    static CMnemonicClick* filter = new CMnemonicClick;
    button->installEventFilter(filter);
}
