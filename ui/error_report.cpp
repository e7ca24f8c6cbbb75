// The widget half of the exception family: ReportError's message box.

#include "platform/errors/exception.h"
#include "res/strings.h"

#include <QApplication>
#include <QMessageBox>

namespace {

constexpr UINT kIconMask = 0xF0;

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & kIconMask) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowMessage(const QString& text, UINT type)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(IconOf(type), LoadString(IDS_APP_NAME), shown, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    return IDOK;
}

} // namespace

int CException::ReportError(UINT type, UINT messageId) const
{
    QString text;
    if (GetErrorMessage(text, 2048))
        return ShowMessage(text, type);
    if (messageId == 0)
        return IDABORT;
    return ShowMessage(LoadString(messageId), type);
}
