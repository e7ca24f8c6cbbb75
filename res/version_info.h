#pragma once
// The program's fixed version information: product and file version, four numbers each,
// as the build sets them.

#include "platform/types.h"

// The most and least significant halves of the product and the file version, each half two
// numbers of 16 bits, the first in the high word. False, with all four 0, when the build
// gave no version.
bool GetProductVersion(DWORD* productMS, DWORD* productLS, DWORD* fileMS, DWORD* fileLS);
