/*
 * Translates between platform-style message box flags and results and Qt's message box. The type
 * value is split into an icon part and a button part, the box runs modally, and the clicked button
 * is mapped back to a result code. A new button set needs an entry in ButtonsOf and, for any
 * button not yet listed, one in ResultOf as well.
 */
#include "ui/message_box.h"

#include "res/strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStringList>

namespace {

// Ctrl+C copies the box's title, text and buttons, as the platform's message boxes do, so
// that an error can be pasted into a report as it was shown.
class CCopyableMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Every other key goes to the base class, which keeps Enter and Escape working.
        if (!event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString rule = QStringLiteral("---------------------------\n");
        QStringList buttonTexts;
        // The '&' marks a mnemonic and is not part of what the user sees: "&Retry" is copied as
        // "Retry". text() returns a copy, so the button keeps its mark.
        for (const QAbstractButton* button : buttons())
            buttonTexts.append(button->text().remove(u'&'));
        QApplication::clipboard()->setText(rule + windowTitle() + u'\n' + rule + text() + u'\n' + rule
                                           + buttonTexts.join(QStringLiteral("   ")) + u'\n' + rule);
    }
};

// The low four bits choose the buttons and the next four the icon. Each mapping masks out its own
// part, so the two can be combined freely and higher bits are ignored.
constexpr UINT kButtonMask = 0x0F;
constexpr UINT kIconMask = 0xF0;

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & kIconMask) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(UINT type)
{
    switch (type & kButtonMask) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_ABORTRETRYIGNORE:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case MB_RETRYCANCEL:
        return QMessageBox::Retry | QMessageBox::Cancel;
    // An unlisted value still gets a button, so the box can be closed.
    default:
        return QMessageBox::Ok;
    }
}

int ResultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    // Ok lands here, and so does NoButton, which standardButton returns when there is no clicked
    // button.
    default:
        return IDOK;
    }
}

} // namespace

int ShowMessageBox(const QString& text, UINT type, QWidget* owner)
{
    QString shown = text;
    // Done before the box is built, so both the display and the copied text have plain line
    // breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    CCopyableMessageBox box(IconOf(type), LoadString(IDS_APP_NAME), shown, ButtonsOf(type), owner);
    box.exec();
    // exec's own return value is not used; the clicked button is looked up instead, so the result
    // comes from the box's standard buttons.
    return ResultOf(box.standardButton(box.clickedButton()));
}
