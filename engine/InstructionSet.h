#pragma once

#include <atomic>

// Where the compiler can build single functions for a wider instruction set than the target's
// baseline (plain x86-64, SSE2), QUORVELLE_AVX2_TARGET marks such a function; it may be called
// only when InstructionSet::avx2() says so.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
 #define QUORVELLE_HAS_AVX2_PATH 1
 #define QUORVELLE_AVX2_TARGET __attribute__ ((target ("avx2")))
#else
 #define QUORVELLE_HAS_AVX2_PATH 0
 #define QUORVELLE_AVX2_TARGET
#endif

/**
    Chooses, at run time, between the engine's baseline loops and their AVX2 forms.

    Every AVX2 loop performs exactly the baseline's operations in the same order for each
    sample, only more samples side by side (and without fused multiply-add), so both give the
    same bits; the wider one is merely faster. Tests and benchmarks may limit the engine to the
    baseline to compare the two.
*/
class InstructionSet
{
public:
    enum Level
    {
        baseline = 0,
        avx2 = 1
    };

    /** The widest level this processor and system support, found once. */
    static Level supported() noexcept;

    /** True when the AVX2 loops are to be used. Lock-free; any thread. */
    static bool avx2Active() noexcept { return active().load (std::memory_order_relaxed) >= avx2; }

    /** Uses at most level from now on (never more than is supported). Any thread. */
    static void limitTo (Level level) noexcept;

private:
    static std::atomic<int>& active() noexcept;
};
