/*
 * Converts GUIDs between their 38-character registry text and the COM struct. Parsing checks
 * length and punctuation first, which keeps every later index inside the text, then fills the
 * fields through one hex reader and gives no value at the first bad digit. Formatting prints the
 * same fields in the same order, so its result, widened to UTF-16, parses back to an equal GUID.
 */
#include "platform/com/guid.h"

#include <cstdio>

namespace {

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at `pos`; false when one is not a hex digit.
bool ReadHex(std::u16string_view text, std::size_t pos, int digits, unsigned long long* value)
{
    *value = 0;
    // Each digit shifts the earlier ones up four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[pos + i]);
        if (digit < 0)
            return false;
        *value = (*value << 4) | unsigned(digit);
    }
    return true;
}

} // namespace

std::optional<GUID> GuidFromString(std::u16string_view text)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    constexpr std::size_t kLength = 38;
    if (text.size() != kLength || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-'
        || text[19] != u'-' || text[24] != u'-')
        return std::nullopt;
    GUID guid;
    unsigned long long value = 0;
    if (!ReadHex(text, 1, 8, &value))
        return std::nullopt;
    guid.Data1 = static_cast<DWORD>(value);
    if (!ReadHex(text, 10, 4, &value))
        return std::nullopt;
    guid.Data2 = static_cast<WORD>(value);
    if (!ReadHex(text, 15, 4, &value))
        return std::nullopt;
    guid.Data3 = static_cast<WORD>(value);
    // Two digits per byte; the jump from 22 to 25 steps over the hyphen at 24.
    constexpr std::size_t kBytePositions[8] = { 20, 22, 25, 27, 29, 31, 33, 35 };
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePositions[i], 2, &value))
            return std::nullopt;
        guid.Data4[i] = static_cast<BYTE>(value);
    }
    return guid;
}

std::string GuidToString(const GUID& guid)
{
    // 38 characters and the terminator.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                  guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}
