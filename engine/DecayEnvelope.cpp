#include "DecayEnvelope.h"

#include <cmath>

void DecayEnvelope::setTimeMs (float ms) noexcept
{
    timeMs = ms;
    updateCoefficient();
}

void DecayEnvelope::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateCoefficient();
}

void DecayEnvelope::updateCoefficient() noexcept
{
    // -60 dB spread over the envelope's length in samples, as a per-sample factor.
    const float dbPerSample = -60.0f / ((timeMs / 1000.0f) * sampleRate);
    coeff = std::pow (10.0f, dbPerSample * 0.05f);
}
