#pragma once
// Hot pixel loops are built for the baseline instruction set and for the AVX2 generation; the
// loader picks the one the processor runs, once, when the program starts. (AVX-512 builds were
// slower here: the compiler widens to 512-bit vectors, which lower the clock.) Loops written
// with intrinsics ask the processor themselves, through the checks below.

// Under ThreadSanitizer the loader's choice would run instrumented code before the
// sanitizer is up: one build of each loop there.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PIXEL_KERNEL __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define PIXEL_KERNEL
#endif

#if defined(__GNUC__) && defined(__x86_64__)
#define PIXEL_INTRINSICS 1
#include <immintrin.h>

inline bool CpuHasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

inline bool CpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif
