#include "engine/ResonanceGuard.h"

void ResonanceGuard::prepare (int sampleRate) noexcept
{
    constexpr double peakFallSeconds = 0.05;
    release = (float) std::exp (-1.0 / (peakFallSeconds * sampleRate));
    reset();
}
