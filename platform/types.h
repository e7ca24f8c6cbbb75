#pragma once
// The handful of Windows-style integer types the system's interfaces are written in,
// defined from their documented widths (LONG is 32 bits on every platform there).

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using UINT = unsigned int;

// A locale identifier: the language of the user interface (1033 English, 1031 German).
using LCID = DWORD;
inline constexpr LCID kLcidEnglishUs = 1033;
inline constexpr LCID kLcidGermanGermany = 1031;

// Signed time in 100-ns units; -1 means absent or not yet determined.
using REFERENCE_TIME = LONGLONG;
