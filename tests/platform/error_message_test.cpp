/*
 * Checks that a CComException composes the right text for a result code, and that ReportError
 * shows it and returns the button pressed. Table rows feed GetErrorMessage directly. ReportError
 * blocks while its modal box is open, so a zero timer queued beforehand finds, reads and closes
 * the box from inside its event loop. The texts depend on the locale of the calling thread, so the
 * tests set it first, and those that switch to German go back to English.
 */
#include "platform/errors/exception.h"
#include "platform/errors/media_errors.h"
#include "platform/locale/locale.h"
#include "tests/row_name.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One call of GetErrorMessage: hr and detail make the exception, maxChars is the room offered and
// composed the return value expected. text is compared only when composed is true, so the empty
// text of a refused row states nothing about the output.
struct MessageRow {
    std::string name;
    HRESULT hr;
    QString detail;
    UINT maxChars;
    bool composed;
    QString text;
};

class ErrorMessage : public ::testing::TestWithParam<MessageRow> {
protected:
    void SetUp() override { SetThreadLocale(kLcidEnglishUs); }
};

TEST_P(ErrorMessage, ComposesTextAndCodeLine)
{
    const MessageRow& row = GetParam();
    // Both outputs start with values no row expects: a true result that left the text alone would
    // show as "stale", and the help context has to come back as 0 even when the call returns
    // false.
    QString text = QStringLiteral("stale");
    UINT helpContext = 77;
    EXPECT_EQ(CComException(row.hr, row.detail).GetErrorMessage(text, row.maxChars, &helpContext), row.composed);
    EXPECT_EQ(helpContext, 0u);
    if (row.composed) {
        EXPECT_EQ(text, row.text);
    }
}

// maxChars counts the terminating null: with 10 the timeout text is cut to the nine characters "A
// time-ou", and with 1 nothing fits and the call fails. With 20 the 15 characters of "Invalid
// pointer" fit but the code line does not, so only that line is dropped. A system text that is too
// long fails instead of being cut. The dispatch number is the distance from 0x80040200, so
// 0x80040205 gives #5, while 0x80040200 itself has a runtime text, which wins.
INSTANTIATE_TEST_SUITE_P(Table, ErrorMessage, ::testing::Values(
    MessageRow { "RuntimeText", VFW_E_UNKNOWN_FILE_TYPE, {}, 2048, true,
        "The media type of this file is not recognized.\nCode: 0x80040240" },
    MessageRow { "RuntimeTextWithCause", VFW_E_INVALID_FILE_FORMAT, "Stream ends early.", 2048, true,
        "The file format is invalid.\nStream ends early.\nCode: 0x8004022F" },
    MessageRow { "CauseAfterSystemText", E_FAIL, "Internal data stream error.", 2048, true,
        "Unspecified error\nInternal data stream error.\nCode: 0x80004005" },
    MessageRow { "CauseAlone", static_cast<HRESULT>(0x80041234u), "Internal data stream error.", 2048, true,
        "Internal data stream error.\nCode: 0x80041234" },
    MessageRow { "CauseLineBreaksBecomeLineFeeds", VFW_E_INVALID_FILE_FORMAT, "first\r\nsecond\rthird", 2048, true,
        "The file format is invalid.\nfirst\nsecond\nthird\nCode: 0x8004022F" },
    MessageRow { "SystemText", E_NOINTERFACE, {}, 2048, true, "No such interface supported\nCode: 0x80004002" },
    MessageRow { "Win32Code", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), {}, 2048, true,
        "The system cannot find the file specified.\nCode: 0x80070002" },
    MessageRow { "DispatchNumber", static_cast<HRESULT>(0x80040205u), {}, 2048, true, "IDispatch error #5\nCode: 0x80040205" },
    MessageRow { "DispatchBaseIsTheRuntimesInvalidMediaType", static_cast<HRESULT>(0x80040200u), {}, 2048, true,
        "An invalid media type was specified.\nCode: 0x80040200" },
    MessageRow { "UnknownCode", static_cast<HRESULT>(0x8123ABCDu), {}, 2048, true, "Unknown error 0x8123ABCD\nCode: 0x8123ABCD" },
    MessageRow { "CodeLineDroppedWhenItDoesNotFit", E_POINTER, {}, 20, true, "Invalid pointer" },
    MessageRow { "SmallBufferWithoutSystemText", static_cast<HRESULT>(0x80040205u), {}, 20, false, {} },
    MessageRow { "SystemTextTooLongForBuffer", E_OUTOFMEMORY, {}, 20, false, {} },
    MessageRow { "RuntimeTextCutToBuffer", VFW_E_TIMEOUT, {}, 10, true, "A time-ou" },
    MessageRow { "BufferOfOne", E_FAIL, {}, 1, false, {} }
), RowName());

TEST(ErrorMessageLanguage, GermanTextsCarryTheSameCodeLine)
{
    SetThreadLocale(kLcidGermanGermany);
    QString text;
    EXPECT_TRUE(CComException(VFW_E_UNKNOWN_FILE_TYPE).GetErrorMessage(text, 2048));
    SetThreadLocale(kLcidEnglishUs);
    EXPECT_EQ(text, "Der Medientyp dieser Datei wurde nicht erkannt.\nCode: 0x80040240");
}

// Every code the system raises itself, with or without a cause of its own.
const HRESULT kRaisedCodes[] = {
    E_NOTIMPL, E_NOINTERFACE, E_POINTER, E_FAIL, E_UNEXPECTED, E_ACCESSDENIED, E_OUTOFMEMORY, E_INVALIDARG,
    HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), HRESULT_FROM_WIN32(ERROR_TIMEOUT), HRESULT_FROM_WIN32(ERROR_OPEN_FAILED),
    CLASS_E_NOAGGREGATION,
    STG_E_INVALIDFUNCTION, STG_E_FILENOTFOUND, STG_E_INVALIDPOINTER, STG_E_READFAULT, STG_E_FILEALREADYEXISTS,
    VFW_E_INVALIDMEDIATYPE, VFW_E_ALREADY_CONNECTED, VFW_E_NOT_CONNECTED, VFW_E_CANNOT_CONNECT, VFW_E_CANNOT_RENDER,
    VFW_E_WRONG_STATE, VFW_E_TIMEOUT, VFW_E_INVALID_FILE_FORMAT, VFW_E_UNKNOWN_FILE_TYPE,
    VFW_E_NOT_IN_GRAPH, VFW_E_UNSUPPORTED_STREAM,
};

TEST(ErrorMessageLanguage, EveryCodeRaisedHasItsTextInBothLanguages)
{
    for (const HRESULT hr : kRaisedCodes) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<unsigned>(hr));
        QString english;
        QString german;
        SetThreadLocale(kLcidEnglishUs);
        ASSERT_TRUE(CComException(hr).GetErrorMessage(english, 2048));
        SetThreadLocale(kLcidGermanGermany);
        ASSERT_TRUE(CComException(hr).GetErrorMessage(german, 2048));
        SetThreadLocale(kLcidEnglishUs);
        // These are the wordings used when no text is found for a code. As the code line is the
        // same in both languages, different results mean that the text itself is translated.
        EXPECT_FALSE(english.startsWith("IDispatch error") || english.startsWith("Unknown error")) << qPrintable(english);
        EXPECT_NE(english, german);
    }
}

TEST(ComException, IsCaughtAsTheBaseByReference)
{
    SetThreadLocale(kLcidEnglishUs);
    try {
        ThrowComException(E_INVALIDARG);
    } catch (const CException& e) {
        // Catching by reference keeps the thrown object whole, so the cast finds the derived type
        // and its code; a catch by value would slice it down to CException.
        const auto* com = dynamic_cast<const CComException*>(&e);
        ASSERT_NE(com, nullptr);
        EXPECT_EQ(com->Error(), E_INVALIDARG);
        EXPECT_STREQ(e.what(), "The parameter is incorrect.\nCode: 0x80070057");
    }
}

TEST(ReportError, ShowsTheComposedTextOrTheFallbackString)
{
    SetThreadLocale(kLcidEnglishUs);
    QString shown;
    // Has to be called before each box that is shown: the timer fires once, in the event loop of
    // the modal box, and accepting the box is what lets ReportError return.
    auto watch = [&shown] {
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            box->accept();
        });
    };

    watch();
    EXPECT_EQ(CComException(VFW_E_UNKNOWN_FILE_TYPE).ReportError(MB_ICONSTOP, 0), IDOK);
    EXPECT_EQ(shown, "The media type of this file is not recognized.\nCode: 0x80040240");

    shown.clear();
    watch();
    EXPECT_EQ(CException().ReportError(MB_OK, 100), IDOK);
    EXPECT_EQ(shown, "Brantlow Vuzu");

    // With neither a text of its own nor a fallback string there is nothing to show, so no watch
    // is queued: its timer would find no box.
    EXPECT_EQ(CException().ReportError(MB_OK, 0), IDABORT);
}

// A file dropped from another program fails while the player is in the background.
TEST(ReportError, BoxOfABackgroundPlayerIsOwnedByItsModalWindowAndCopiesItsText)
{
    SetThreadLocale(kLcidEnglishUs);
    QDialog player;
    QWidget* owner = nullptr;
    QString copied;
    // Two timers are needed: the first runs in the loop of the dialog and takes the active window
    // away, the second runs in the loop of the message box that ReportError opens. Rejecting the
    // dialog afterwards ends exec().
    QTimer::singleShot(0, &player, [&] {
        QApplication::setActiveWindow(nullptr);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            owner = box->parentWidget();
            QApplication::clipboard()->clear();
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            box->accept();
        });
        CComException(VFW_E_UNKNOWN_FILE_TYPE).ReportError(MB_OK, 0);
        player.reject();
    });
    player.exec();
    EXPECT_EQ(owner, &player);
    EXPECT_EQ(copied, "---------------------------\nBrantlow Vuzu\n---------------------------\n"
                      "The media type of this file is not recognized.\nCode: 0x80040240\n"
                      "---------------------------\nOK\n---------------------------\n");
}

struct ButtonRow {
    std::string name;
    UINT type;
    std::vector<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton pressed;
    int result;
};

class ReportErrorButtons : public ::testing::TestWithParam<ButtonRow> { };

TEST_P(ReportErrorButtons, AreTheTypesAndTheResultIsTheOnePressed)
{
    const ButtonRow& row = GetParam();
    SetThreadLocale(kLcidEnglishUs);
    std::vector<QMessageBox::StandardButton> shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            shown.push_back(box->standardButton(button));
        // If the expected button is missing the box is rejected, so the row fails on its buttons
        // instead of waiting for ever.
        if (QAbstractButton* button = box->button(row.pressed))
            button->click();
        else
            box->reject();
    });
    EXPECT_EQ(CComException(VFW_E_UNKNOWN_FILE_TYPE).ReportError(row.type, 0), row.result);
    // The order of the buttons in the box may depend on the platform's layout, so both lists are
    // sorted before they are compared.
    std::sort(shown.begin(), shown.end());
    std::vector<QMessageBox::StandardButton> expected = row.buttons;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);
}

// Some rows add an icon flag to the button type; it must not change the buttons, so MB_OK |
// MB_ICONSTOP still expects only Ok.
INSTANTIATE_TEST_SUITE_P(Types, ReportErrorButtons, ::testing::Values(
    ButtonRow { "Ok", MB_OK | MB_ICONSTOP, { QMessageBox::Ok }, QMessageBox::Ok, IDOK },
    ButtonRow { "OkCancelCancelled", MB_OKCANCEL | MB_ICONINFORMATION, { QMessageBox::Ok, QMessageBox::Cancel }, QMessageBox::Cancel, IDCANCEL },
    ButtonRow { "OkCancelConfirmed", MB_OKCANCEL, { QMessageBox::Ok, QMessageBox::Cancel }, QMessageBox::Ok, IDOK },
    ButtonRow { "AbortRetryIgnore", MB_ABORTRETRYIGNORE, { QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore }, QMessageBox::Ignore, IDIGNORE },
    ButtonRow { "YesNoCancel", MB_YESNOCANCEL | MB_ICONQUESTION, { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel }, QMessageBox::Yes, IDYES },
    ButtonRow { "YesNo", MB_YESNO | MB_ICONWARNING, { QMessageBox::Yes, QMessageBox::No }, QMessageBox::No, IDNO },
    ButtonRow { "RetryCancel", MB_RETRYCANCEL, { QMessageBox::Retry, QMessageBox::Cancel }, QMessageBox::Retry, IDRETRY }
), RowName());

} // namespace
