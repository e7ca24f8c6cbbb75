#pragma once
// The one exception family of the system. Thrown by value, caught by reference
// (`catch (const CException& e)`); nothing needs deleting.

#include "platform/com/hresult.h"
#include "platform/win32_dialogs.h"

#include <QByteArray>
#include <QString>

#include <exception>


class CException : public std::exception {
public:
    // Composes the user's text as it would fit a buffer of `maxChars` characters (room for
    // maxChars - 1 and a terminator). `helpContext`, when given, is set to 0.
    virtual bool GetErrorMessage(QString& text, UINT maxChars, UINT* helpContext = nullptr) const;

    // Shows the text in a message box of `type` and returns the box's result; without a text,
    // shows string `messageId`, or nothing (IDABORT) when that is 0. Defined in ui/, which
    // links the widgets; everything below ui/ only throws and catches.
    int ReportError(UINT type = MB_OK, UINT messageId = 0) const;

    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// The user ended what was under way; whatever had to be said has been said, so it has no
// text and is only caught.
class CUserException : public CException { };

// A failed call of the media layer, with its HRESULT and, where the media runtime gave one,
// its own description of the cause.
class CComException : public CException {
public:
    explicit CComException(HRESULT hr, QString detail = {});

    HRESULT Error() const { return m_hr; }
    const QString& Detail() const { return m_detail; }

    bool GetErrorMessage(QString& text, UINT maxChars, UINT* helpContext = nullptr) const override;

private:
    HRESULT m_hr;
    QString m_detail;
};

[[noreturn]] void ThrowComException(HRESULT hr, const QString& detail = {});

// Throws when `hr` failed, the way every checked media call reports.
inline void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr))
        ThrowComException(hr);
}
