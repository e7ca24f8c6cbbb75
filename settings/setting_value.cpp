/*
 * Wraps a typed value object in a counted handle that can be copied cheaply. Each public value
 * constructor makes a new object, whose count starts at 1, and the private constructor adopts it
 * without adding a reference. From then on a copy adds a reference, and destruction or
 * reassignment gives one back. Conversions, comparison and writing go to the shared object.
 */
#include "settings/setting_value.h"

CSettingValue::CSettingValue() : CSettingValue(new CStringRep(QString())) { }
CSettingValue::CSettingValue(bool value) : CSettingValue(new CBoolRep(value)) { }
CSettingValue::CSettingValue(LONG value) : CSettingValue(new CLongRep(value)) { }
CSettingValue::CSettingValue(const QString& text) : CSettingValue(new CStringRep(text)) { }
CSettingValue::CSettingValue(const char* utf8Text) : CSettingValue(QString::fromUtf8(utf8Text)) { }
CSettingValue::CSettingValue(IStream* stream) : CSettingValue(new CStreamRep(stream)) { }

CSettingValue::CSettingValue(const CSettingValue& other) : m_rep(other.m_rep)
{
    if (m_rep)
        m_rep->AddRef();
}

CSettingValue& CSettingValue::operator=(const CSettingValue& other)
{
    // The new reference is taken before the old one goes: on self-assignment with a count of 1,
    // releasing first would delete the object about to be kept.
    if (other.m_rep)
        other.m_rep->AddRef();
    if (m_rep)
        m_rep->Release();
    m_rep = other.m_rep;
    return *this;
}

CSettingValue::~CSettingValue()
{
    if (m_rep)
        m_rep->Release();
}

bool CSettingValue::AsBool() const { return m_rep && m_rep->AsBool(); }
LONG CSettingValue::AsLong() const { return m_rep ? m_rep->AsLong() : 0; }
double CSettingValue::AsDouble() const { return m_rep ? m_rep->AsDouble() : 0.0; }
QString CSettingValue::AsString() const { return m_rep ? m_rep->AsString() : QString(); }
ComPtr<IStream> CSettingValue::AsStream() const { return m_rep ? m_rep->AsStream() : nullptr; }

bool CSettingValue::IsEqual(const CSettingValue& other) const
{
    return m_rep && other.m_rep && m_rep->Equals(*other.m_rep);
}

bool CSettingValue::WriteTo(CSettingsStore& store, const QString& section, const QString& key) const
{
    // An empty handle counts as written, so the tree clears its mark.
    return !m_rep || m_rep->WriteTo(store, section, key);
}

const CSettingValue& CSettingValue::EmptyDefault()
{
    static const CSettingValue emptyDefault;
    return emptyDefault;
}
