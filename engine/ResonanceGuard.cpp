/*
 * Derives the guard's per-sample peak fall and its sample-rate-widened loud bound, then forgets
 * any followed peak and hold.
 */
#include "engine/ResonanceGuard.h"

#include "engine/ParameterModel.h"

#include <algorithm>
#include <cmath>

void ResonanceGuard::prepare (int sampleRate) noexcept
{
    constexpr double peakFallSeconds = 0.05;
    release = (float) std::exp (-1.0 / (peakFallSeconds * sampleRate));
    loudBound = (float) (loudGain * std::max (1.0, (double) internalSampleRate / sampleRate));
    reset();
}
