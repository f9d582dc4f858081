#include "engine/InstructionSet.h"

InstructionSet::Level InstructionSet::supported() noexcept
{
   #if QUORVELLE_HAS_AVX2_PATH
    // The compiler's own test also checks that the system saves the wide registers.
    static const Level level = __builtin_cpu_supports ("avx2") ? avx2 : baseline;
    return level;
   #else
    return baseline;
   #endif
}

std::atomic<int>& InstructionSet::active() noexcept
{
    static std::atomic<int> level { (int) supported() };
    return level;
}

void InstructionSet::limitTo (Level level) noexcept
{
    active().store ((int) (level < supported() ? level : supported()), std::memory_order_relaxed);
}
