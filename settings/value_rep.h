#pragma once
// Immutable, reference-counted typed values of the settings tree. Every representation
// converts to every type, and equality works across kinds by double dispatch, so a
// boolean true and an integer 1 are the same setting while a text "1" is not.

#include "platform/com/stream.h"
#include "platform/types.h"

#include <QString>

#include <atomic>

class CSettingsStore;
class CBoolRep;
class CLongRep;
class CStringRep;
class CStreamRep;

class CValueRep {
public:
    CValueRep() = default;
    CValueRep(const CValueRep&) = delete;
    CValueRep& operator=(const CValueRep&) = delete;

    void AddRef() { ++m_refs; }
    // Deletes the value when the last reference goes.
    void Release()
    {
        if (--m_refs <= 0)
            delete this;
    }

    virtual bool AsBool() const = 0;
    virtual LONG AsLong() const = 0;
    virtual double AsDouble() const = 0;
    virtual QString AsString() const = 0;
    // The stream rewound to its start, or null for every other kind.
    virtual ComPtr<IStream> AsStream() const = 0;

    virtual bool Equals(const CValueRep& other) const;
    virtual bool EqualsBool(const CBoolRep& other) const;
    virtual bool EqualsLong(const CLongRep& other) const;
    // No representation holds a double or compares streams; both stay false.
    virtual bool EqualsDouble(const CValueRep& other) const;
    virtual bool EqualsString(const CStringRep& other) const;
    virtual bool EqualsStream(const CStreamRep& other) const;

    // False when the store could not keep the value.
    virtual bool WriteTo(CSettingsStore& store, const QString& section, const QString& key) const = 0;

protected:
    virtual ~CValueRep() = default;

private:
    std::atomic<LONG> m_refs { 1 };
};

class CBoolRep final : public CValueRep {
public:
    explicit CBoolRep(bool value) : m_value(value ? 1 : 0) { }

    bool AsBool() const override { return m_value != 0; }
    LONG AsLong() const override { return m_value ? 1 : 0; }
    double AsDouble() const override { return m_value ? 1.0 : 0.0; }
    QString AsString() const override;
    ComPtr<IStream> AsStream() const override { return nullptr; }

    bool Equals(const CValueRep& other) const override { return other.EqualsBool(*this); }
    bool EqualsBool(const CBoolRep& other) const override { return m_value == other.m_value; }
    bool EqualsLong(const CLongRep& other) const override;

    bool WriteTo(CSettingsStore& store, const QString& section, const QString& key) const override;

private:
    BYTE m_value;
};

class CLongRep final : public CValueRep {
public:
    explicit CLongRep(LONG value) : m_value(value) { }

    bool AsBool() const override { return m_value != 0; }
    LONG AsLong() const override { return m_value; }
    double AsDouble() const override { return m_value; }
    QString AsString() const override;
    ComPtr<IStream> AsStream() const override { return nullptr; }

    bool Equals(const CValueRep& other) const override { return other.EqualsLong(*this); }
    bool EqualsBool(const CBoolRep& other) const override { return other.AsLong() == m_value; }
    bool EqualsLong(const CLongRep& other) const override { return m_value == other.m_value; }

    bool WriteTo(CSettingsStore& store, const QString& section, const QString& key) const override;

private:
    LONG m_value;
};

class CStringRep final : public CValueRep {
public:
    explicit CStringRep(const QString& text) : m_text(text) { }

    bool AsBool() const override;
    LONG AsLong() const override;
    double AsDouble() const override;
    QString AsString() const override { return m_text; }
    ComPtr<IStream> AsStream() const override { return nullptr; }

    bool Equals(const CValueRep& other) const override { return other.EqualsString(*this); }
    bool EqualsString(const CStringRep& other) const override { return m_text == other.m_text; }

    bool WriteTo(CSettingsStore& store, const QString& section, const QString& key) const override;

private:
    QString m_text;
};

class CStreamRep final : public CValueRep {
public:
    // Takes its own reference on `stream`.
    explicit CStreamRep(IStream* stream) : m_stream(stream) { }

    bool AsBool() const override { return false; }
    LONG AsLong() const override { return 0; }
    double AsDouble() const override { return 0.0; }
    QString AsString() const override { return {}; }
    ComPtr<IStream> AsStream() const override;

    // A stream never equals anything, so setting one always marks it for writing.
    bool Equals(const CValueRep&) const override { return false; }

    bool WriteTo(CSettingsStore& store, const QString& section, const QString& key) const override;

private:
    ComPtr<IStream> m_stream;
};
