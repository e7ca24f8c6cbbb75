// The widget half of the exception family: ReportError's message box.

#include "platform/errors/exception.h"
#include "res/strings.h"
#include "ui/message_box.h"

#include <QApplication>

int CException::ReportError(UINT type, UINT messageId) const
{
    QString text;
    if (GetErrorMessage(text, 2048))
        return ShowMessageBox(text, type, QApplication::activeWindow());
    if (messageId == 0)
        return IDABORT;
    return ShowMessageBox(LoadString(messageId), type, QApplication::activeWindow());
}
