// The filter's persisted settings: a version text of 12 UTF-16 characters ("%011d "), then
// method, interpolation, sharpen level and diagnostics flag as little-endian 32-bit integers.

#include "deinterlace/deinterlace_filter.h"

#include "deinterlace/deinterlace_ranges.h"
#include "platform/errors/media_errors.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kSoftwareVersion = 4;
constexpr ULONG kVersionTextBytes = 24;
constexpr ULONG kValueBytes = 16;

HRESULT WriteInt32(IStream* stream, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const std::array<BYTE, 4> bytes { BYTE(bits), BYTE(bits >> 8), BYTE(bits >> 16), BYTE(bits >> 24) };
    return stream->Write(bytes.data(), ULONG(bytes.size()), nullptr);
}

HRESULT WriteVersion(IStream* stream, int version)
{
    char digits[13];
    std::snprintf(digits, sizeof digits, "%011d ", version);
    std::array<BYTE, kVersionTextBytes> text {};
    for (std::size_t i = 0; i < 12; ++i)
        text[2 * i] = static_cast<BYTE>(digits[i]);
    return stream->Write(text.data(), kVersionTextBytes, nullptr);
}

// A stream that ends early is no settings stream, not a set of zero values.
HRESULT ReadExactly(IStream* stream, void* buffer, ULONG size)
{
    ULONG read = 0;
    const HRESULT hr = stream->Read(buffer, size, &read);
    if (FAILED(hr))
        return hr;
    return read == size ? S_OK : VFW_E_INVALID_FILE_FORMAT;
}

HRESULT ReadInt32(IStream* stream, int* value)
{
    std::array<BYTE, 4> bytes {};
    const HRESULT hr = ReadExactly(stream, bytes.data(), ULONG(bytes.size()));
    if (FAILED(hr))
        return hr;
    *value = static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8
        | std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
    return S_OK;
}

HRESULT ReadChar(IStream* stream, char16_t* c)
{
    std::array<BYTE, 2> bytes {};
    const HRESULT hr = ReadExactly(stream, bytes.data(), ULONG(bytes.size()));
    *c = static_cast<char16_t>(bytes[0] | bytes[1] << 8);
    return hr;
}

// An optional '-', decimal digits and one white-space or NUL character.
HRESULT ReadVersion(IStream* stream, int* version)
{
    char16_t c = 0;
    HRESULT hr = ReadChar(stream, &c);
    const bool negative = c == u'-';
    if (SUCCEEDED(hr) && negative)
        hr = ReadChar(stream, &c);
    std::int64_t value = 0;
    while (SUCCEEDED(hr) && c >= u'0' && c <= u'9') {
        value = value * 10 + (c - u'0');
        if (value > INT32_MAX)
            return VFW_E_INVALID_FILE_FORMAT;
        hr = ReadChar(stream, &c);
    }
    if (FAILED(hr))
        return hr;
    if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != 0)
        return VFW_E_INVALID_FILE_FORMAT;
    *version = static_cast<int>(negative ? -value : value);
    return S_OK;
}

} // namespace

HRESULT CDeInterlaceFilter::GetClassID(CLSID* classId)
{
    if (!classId)
        return E_POINTER;
    *classId = CLSID_DeInterlaceFilter;
    return S_OK;
}

// Setting changes do not count as unsaved changes, so there never are any.
HRESULT CDeInterlaceFilter::IsDirty()
{
    return S_FALSE;
}

HRESULT CDeInterlaceFilter::GetSizeMax(ULONGLONG* size)
{
    if (!size)
        return E_POINTER;
    *size = kVersionTextBytes + kValueBytes;
    return S_OK;
}

HRESULT CDeInterlaceFilter::Save(IStream* stream, BOOL)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = WriteVersion(stream, kSoftwareVersion);
    if (FAILED(hr))
        return hr;
    std::lock_guard lock(m_lock);
    for (const int value : { m_requestedMethod, m_processor.Interpolation(), m_processor.Sharpen(), m_diagnostics }) {
        hr = WriteInt32(stream, value);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CDeInterlaceFilter::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    int version = 0;
    HRESULT hr = ReadVersion(stream, &version);
    if (FAILED(hr))
        return hr;

    std::lock_guard lock(m_lock);
    int value = 0;
    if (FAILED(hr = ReadInt32(stream, &value)))
        return hr;
    // A method the processor does not know would leave the requested rate and the one in
    // force apart for good.
    if (kMethodRange.Contains(value))
        m_requestedMethod = value;
    m_processor.SetMethod(value);
    // The other values pass the setters' rules: a stream cannot give the filter settings that
    // the configuration interface would refuse or correct. Each pairs with the settings held.
    if (version < 3)
        return S_OK;
    if (FAILED(hr = ReadInt32(stream, &value)))
        return hr;
    ApplyInterpolation(value, m_processor.Sharpen());
    if (version < 4)
        return S_OK;
    if (FAILED(hr = ReadInt32(stream, &value)))
        return hr;
    ApplyInterpolation(m_processor.Interpolation(), value);
    if (FAILED(hr = ReadInt32(stream, &value)))
        return hr;
    ApplyDiagnostics(value);
    return S_OK;
}
