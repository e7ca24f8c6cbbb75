#pragma once
// The handle every caller passes settings around in: one counted reference to an
// immutable typed value. Copies share the value.

#include "settings/value_rep.h"

class CSettingValue {
public:
    // An empty text, not an empty handle.
    CSettingValue();
    CSettingValue(bool value);
    CSettingValue(LONG value);
    CSettingValue(const QString& text);
    // Without this a string literal would become a bool.
    CSettingValue(const char* utf8Text);
    // Takes its own reference on `stream`.
    explicit CSettingValue(IStream* stream);
    CSettingValue(const CSettingValue& other);
    CSettingValue& operator=(const CSettingValue& other);
    virtual ~CSettingValue();

    virtual bool AsBool() const;
    virtual LONG AsLong() const;
    virtual double AsDouble() const;
    virtual QString AsString() const;
    virtual ComPtr<IStream> AsStream() const;

    // False when either handle is empty, else equality of the values across kinds.
    bool IsEqual(const CSettingValue& other) const;
    // False when the store could not keep the value; an empty handle writes nothing.
    bool WriteTo(CSettingsStore& store, const QString& section, const QString& key) const;

    // The process-wide empty text: the default of every read that names none.
    static const CSettingValue& EmptyDefault();

private:
    explicit CSettingValue(CValueRep* adopted) : m_rep(adopted) { }

    CValueRep* m_rep;
};
