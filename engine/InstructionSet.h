#pragma once

#include <atomic>

// Where the compiler can build code for a wider instruction set than the target's baseline
// (plain x86-64, SSE2), the engine has AVX2 forms: in files built for AVX2 alone
// (engine/CMakeLists.txt), or as single functions marked QUORVELLE_AVX2_TARGET. Either may run
// only while InstructionSet::avx2Active() says so.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__)
 #define QUORVELLE_HAS_AVX2_PATH 1
 #define QUORVELLE_AVX2_TARGET __attribute__ ((target ("avx2")))
#else
 #define QUORVELLE_HAS_AVX2_PATH 0
 #define QUORVELLE_AVX2_TARGET
#endif

/**
    Chooses, at run time, between the engine's baseline forms and their AVX2 forms.

    Every AVX2 form is the baseline's body built for wider vectors (without fused multiply-add):
    each lane performs the same operations in the same order, so both give the same bits and the
    wider one is merely faster. What the processor supports comes from xsimd's detection, which
    also checks that the system saves the wide registers.

    The choice is one for the whole process: limitTo changes it for every engine object at once,
    so tests and benchmarks that limit the engine to the baseline (to compare the two) must put
    it back when they are done.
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

    /** True when the AVX2 forms are to be used. Lock-free; any thread. */
    static bool avx2Active() noexcept { return active().load (std::memory_order_relaxed) >= avx2; }

    /** Uses at most level from now on (never more than is supported), process-wide. Any thread. */
    static void limitTo (Level level) noexcept;

private:
    static std::atomic<int>& active() noexcept;
};
