// The widget half of the exception family: ReportError's message box.

#include "platform/errors/exception.h"
#include "res/strings.h"
#include "ui/message_box.h"

#include <QApplication>

namespace {

// The box belongs to the window the user works in; while the application is in the
// background (a file dropped from another program), to the modal window on top, so that
// it comes up over the player and not somewhere of its own.
QWidget* MessageBoxOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return QApplication::activeModalWidget();
}

} // namespace

int CException::ReportError(UINT type, UINT messageId) const
{
    QString text;
    if (GetErrorMessage(text, 2048))
        return ShowMessageBox(text, type, MessageBoxOwner());
    if (messageId == 0)
        return IDABORT;
    return ShowMessageBox(LoadString(messageId), type, MessageBoxOwner());
}
