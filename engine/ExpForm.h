#pragma once

#include "engine/FastMath.h"

/**
    One way of computing the C library's expf (x), powf (2, x) and powf (10, x), bit for bit: the
    library's own calls, or one of glibc's two x86-64 builds of those functions followed in double
    lanes (ExpKernel), several values at a time.

    A followed build gives the library's bits only where the library is that build; LibraryExp
    finds out which one it is, if either, before taking it. Within a followed build, a value
    outside the range the library computes by the common path (overflow, underflow, infinities,
    NaN) is handed to the library.

    Every function here allocates nothing, takes no lock and may run on the audio thread.
*/
struct ExpForm
{
    /** One function in its three shapes. */
    struct Function
    {
        /** One value. */
        float (*one) (float) noexcept;

       #if QUORVELLE_HAS_FOUR_LANES
        /** Each of the four lanes. */
        __m128 (*four) (__m128) noexcept;
       #endif

        /** out[i] for in[i], i from 0 to n - 1; out may be in. */
        void (*array) (const float* in, float* out, int n) noexcept;
    };

    const char* name;

    /** expf (x). */
    Function exp;

    /** powf (2, x); glibc gives the same bits as exp2f (x). */
    Function exp2;

    /** powf (10, x). */
    Function pow10;

    /** The C library's calls themselves, right on any C library. */
    static const ExpForm& libraryCalls() noexcept;

    /** glibc's baseline build (SSE2) followed lane by lane; nullptr where it is not compiled (it
        needs GCC or Clang on x86-64). */
    static const ExpForm* sse2() noexcept;

    /** glibc's build for processors with FMA and AVX2 followed lane by lane; nullptr where it is
        not compiled or this processor lacks either. */
    static const ExpForm* fma() noexcept;
};
