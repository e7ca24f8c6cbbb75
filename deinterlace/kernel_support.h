#pragma once
// Shared pieces of the row kernels.

#include <cstring>

// Every row kernel is built for the baseline instruction set and for the AVX2 generation; the
// loader picks the one the processor runs, once, when the program starts. (The AVX-512 builds
// were slower here: the compiler widens to 512-bit vectors, which lower the clock.)
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define ROW_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define ROW_KERNEL
#endif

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
