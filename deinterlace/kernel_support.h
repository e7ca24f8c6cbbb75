#pragma once
// Shared pieces of the row kernels.

#include "platform/cpu_dispatch.h"

#include <cstring>

// Unaligned loads and stores of pixel words; rows of 24-bit frames start at any byte.
template <class Word, class Byte>
inline Word LoadWord(const Byte* bytes)
{
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

template <class Word, class Byte>
inline void StoreWord(Byte* bytes, Word word)
{
    std::memcpy(bytes, &word, sizeof word);
}
