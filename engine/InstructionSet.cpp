/*
 * Finds the supported level once and holds the active level in one process-wide atomic, which
 * starts at that level.
 */
#include "engine/InstructionSet.h"

#if QUORVELLE_HAS_AVX2_PATH
 #include <xsimd/xsimd.hpp>
#endif

InstructionSet::Level InstructionSet::supported() noexcept
{
   #if QUORVELLE_HAS_AVX2_PATH
    static const Level level = xsimd::available_architectures().avx2 ? avx2 : baseline;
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
    // Clamped to supported, so limitTo (avx2) restores AVX2 where it is present and stores
    // baseline where it is not.
    active().store ((int) (level < supported() ? level : supported()), std::memory_order_relaxed);
}
