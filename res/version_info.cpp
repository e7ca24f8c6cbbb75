#include "res/version_info.h"

namespace {

// Set by the build: four comma-separated numbers.
constexpr WORD kVersion[] = { BRANTLOW_VERSION };
static_assert(sizeof(kVersion) / sizeof(kVersion[0]) == 4, "a version has four numbers");

constexpr DWORD Half(WORD high, WORD low)
{
    return DWORD(high) << 16 | low;
}

} // namespace

bool GetProductVersion(DWORD* productMS, DWORD* productLS, DWORD* fileMS, DWORD* fileLS)
{
    // Product and file carry the same version.
    *productMS = *fileMS = Half(kVersion[0], kVersion[1]);
    *productLS = *fileLS = Half(kVersion[2], kVersion[3]);
    return *productMS != 0 || *productLS != 0;
}
