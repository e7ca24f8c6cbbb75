#pragma once
// A globally unique identifier in the COM layout (Data1-Data2-Data3-Data4[8]).

#include "platform/types.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    std::array<BYTE, 8> Data4 {};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};

using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL {};

// Reads the registry form "{B3175432-8DCD-4BED-B1B0-B22FE9F547BE}" (any letter case).
std::optional<GUID> GuidFromString(std::u16string_view text);
// The registry form, upper case.
std::string GuidToString(const GUID& guid);
