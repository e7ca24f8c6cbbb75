/*
 * Implements conversions, comparisons and store writes of the value kinds. Equality takes two
 * virtual calls: comparing a boolean true with the number 1 calls EqualsBool on the number, which
 * then compares 1 with 1. Text is parsed anew at each conversion, and text without a usable number
 * gives zero, not an error.
 */
#include "settings/value_rep.h"

#include "settings/settings_store.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

// A pair of kinds that no class overrides is unequal. Two different kinds need an override on both
// sides, or the result would depend on which one is asked.
bool CValueRep::Equals(const CValueRep&) const { return false; }
bool CValueRep::EqualsBool(const CBoolRep&) const { return false; }
bool CValueRep::EqualsLong(const CLongRep&) const { return false; }
bool CValueRep::EqualsDouble(const CValueRep&) const { return false; }
bool CValueRep::EqualsString(const CStringRep&) const { return false; }
bool CValueRep::EqualsStream(const CStreamRep&) const { return false; }

QString CBoolRep::AsString() const { return m_value ? QStringLiteral("1") : QStringLiteral("0"); }

// True equals 1 but not 2, although 2 also converts to true.
bool CBoolRep::EqualsLong(const CLongRep& other) const { return AsLong() == other.AsLong(); }

bool CBoolRep::WriteTo(CSettingsStore& store, const QString& section, const QString& key) const
{
    // Stored as the number 0 or 1, since the store has no write for booleans.
    return store.WriteLong(section, key, AsLong());
}

QString CLongRep::AsString() const { return QString::asprintf("%d", m_value); }

bool CLongRep::WriteTo(CSettingsStore& store, const QString& section, const QString& key) const
{
    return store.WriteLong(section, key, m_value);
}

bool CStringRep::AsBool() const
{
    if (m_text.isEmpty())
        return false;
    // A leading digit decides alone: "25" is true, "0" is false.
    const QChar first = m_text.front();
    if (first == u'0')
        return false;
    if (first >= u'1' && first <= u'9')
        return true;
    if (first == u'T')
        return true;
    for (const char* word : { "on", "yes", "ja" }) {
        if (m_text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LONG CStringRep::AsLong() const
{
    // strtol with base 0: decimal, "0x" hexadecimal, leading "0" octal. Out-of-range texts
    // saturate at the limits of a 32-bit integer, as they would where long has 32 bits.
    const QByteArray text = m_text.toUtf8();
    errno = 0;
    const long value = std::strtol(text.constData(), nullptr, 0);
    // With a 64-bit long, "3000000000" is parsed in full and cut to 2147483647 here. "12abc" gives
    // 12 and "abc" gives 0.
    if (value > long(INT32_MAX))
        return INT32_MAX;
    if (value < long(INT32_MIN))
        return INT32_MIN;
    return static_cast<LONG>(value);
}

double CStringRep::AsDouble() const
{
    const QByteArray text = m_text.toUtf8();
    return std::strtod(text.constData(), nullptr);
}

bool CStringRep::WriteTo(CSettingsStore& store, const QString& section, const QString& key) const
{
    return store.WriteString(section, key, m_text);
}

ComPtr<IStream> CStreamRep::AsStream() const
{
    // Copies of a value share one stream and its position, so this rewinds it for every holder.
    if (m_stream)
        m_stream->Seek(0, STREAM_SEEK_SET, nullptr);
    return m_stream;
}

bool CStreamRep::WriteTo(CSettingsStore& store, const QString& section, const QString& key) const
{
    return store.WriteStream(section, key, m_stream.Get());
}
