#pragma once

#include "engine/ExpForm.h"

#include <atomic>

/**
    expf (x), powf (2, x) and powf (10, x) with the running C library's exact bits: the engine's
    pitch to frequency, one-pole pole and brightness curve, which are part of the sound. Where the
    library is proven to be one of glibc's x86-64 builds, that build is followed several values at
    a time (ExpForm); elsewhere the library is called.

    The proof runs once per process, as the program or plug-in loads (or on an earlier first
    call, from any thread), and costs a few dozen library calls; no lock is taken, then or later.
    The library is asked for the inputs on which its two builds round apart, and for inputs its
    algorithm rounds away from the nearest float, which another C library, computing its own way,
    would be unlikely to match all of. The build that gives the library's bits on every one of
    them, and whose instructions the processor has, is taken; if neither does, and always on
    Windows, the calls go to the library.

    Every call here allocates nothing, takes no lock and may run on the audio thread.
*/
class LibraryExp
{
public:
    /** expf (x). */
    static float exp (float x) noexcept { return active().exp.one (x); }

    /** powf (2, x). */
    static float exp2 (float x) noexcept { return active().exp2.one (x); }

    /** powf (10, x). */
    static float pow10 (float x) noexcept { return active().pow10.one (x); }

   #if QUORVELLE_HAS_FOUR_LANES
    /** expf of each lane. */
    static __m128 exp (__m128 x) noexcept { return active().exp.four (x); }

    /** powf (2, ·) of each lane. */
    static __m128 exp2 (__m128 x) noexcept { return active().exp2.four (x); }

    /** powf (10, ·) of each lane. */
    static __m128 pow10 (__m128 x) noexcept { return active().pow10.four (x); }
   #endif

    /** out[i] = expf (in[i]) for i from 0 to n - 1; out may be in. */
    static void exp (const float* in, float* out, int n) noexcept { active().exp.array (in, out, n); }

    /** out[i] = powf (2, in[i]) for i from 0 to n - 1; out may be in. */
    static void exp2 (const float* in, float* out, int n) noexcept { active().exp2.array (in, out, n); }

    /** out[i] = powf (10, in[i]) for i from 0 to n - 1; out may be in. */
    static void pow10 (const float* in, float* out, int n) noexcept { active().pow10.array (in, out, n); }

    /** The form in use: ExpForm::libraryCalls(), or the followed build the proof chose. */
    static const ExpForm& form() noexcept { return active(); }

    /** From now on, with true, every call goes to the library; with false, to the form the proof
        chose. For tests and benchmarks. Any thread. */
    static void useLibraryCalls (bool libraryOnly) noexcept;

    /** A C library's three calls, as the proof asks them. */
    struct Library
    {
        float (*exp) (float);
        float (*exp2) (float);
        float (*pow10) (float);
    };

    /** The proof: ExpForm::fma() (only when mayUseFma) or ExpForm::sse2(), whichever gives the
        library's bits on every probe input, else ExpForm::libraryCalls(). At start-up it is made
        with the running library and mayUseFma = (ExpForm::fma() != nullptr). */
    static const ExpForm& choose (const Library& library, bool mayUseFma) noexcept;

private:
    static inline std::atomic<const ExpForm*> inUse { nullptr };

    static const ExpForm& active() noexcept
    {
        const ExpForm* form = inUse.load (std::memory_order_acquire);
        return form != nullptr ? *form : useChosenForm();
    }

    static const ExpForm& useChosenForm() noexcept;
};
