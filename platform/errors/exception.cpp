#include "platform/errors/exception.h"

#include "platform/errors/error_text.h"

#include <utility>

namespace {

// The COM support library's texts for codes without a system text; never translated.
bool GenericText(HRESULT hr, UINT maxChars, QString& text)
{
    if (maxChars < 32)
        return false;
    const DWORD code = static_cast<DWORD>(hr);
    const WORD dispatchNumber = static_cast<WORD>(code - 0x200u);
    if (code >= 0x80040200u && code <= 0x8004FFFFu && dispatchNumber != 0)
        text = QString::asprintf("IDispatch error #%d", int(dispatchNumber));
    else
        text = QString::asprintf("Unknown error 0x%0lX", static_cast<unsigned long>(code));
    return true;
}

// The media runtime's text, cut to the buffer as the runtime's text call does. Where the
// runtime described the cause, the cause follows the text of the code (the system's text
// when the runtime has none).
QString RuntimeText(HRESULT hr, const QString& detail, UINT maxChars)
{
    QString text = MediaRuntimeErrorText(hr);
    if (!detail.isEmpty()) {
        if (text.isEmpty())
            text = SystemErrorText(hr);
        // A cause may quote a file's own text; its line breaks become ours.
        QString cause = detail;
        cause.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        text = text.isEmpty() ? cause : text + u'\n' + cause;
    }
    text.truncate(int(maxChars) - 1);
    return text;
}

} // namespace

bool CException::GetErrorMessage(QString& text, UINT, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    text.clear();
    return false;
}

const char* CException::what() const noexcept
{
    QString text;
    m_what = GetErrorMessage(text, 2048) ? text.toUtf8() : QByteArray("CException");
    return m_what.constData();
}

CComException::CComException(HRESULT hr, QString detail) : m_hr(hr), m_detail(std::move(detail)) { }

bool CComException::GetErrorMessage(QString& text, UINT maxChars, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    text.clear();
    if (maxChars <= 1)
        return false;

    text = RuntimeText(m_hr, m_detail, maxChars);
    if (text.isEmpty()) {
        // A system text that does not fit is no text at all, as with the system's own call.
        text = SystemErrorText(m_hr);
        if (text.isEmpty() || UINT(text.size()) >= maxChars) {
            text.clear();
            if (!GenericText(m_hr, maxChars, text))
                return false;
        }
    }

    const QString code = QString::asprintf("\nCode: 0x%08X", static_cast<unsigned>(m_hr));
    if (UINT(text.size() + code.size()) < maxChars)
        text += code;
    return true;
}

void ThrowComException(HRESULT hr, const QString& detail) { throw CComException(hr, detail); }
