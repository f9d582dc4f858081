#include "Oscillator.h"

Oscillator::Oscillator() noexcept
{
    setFrequency (frequency);
}

void Oscillator::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    inverseSampleRate = 1.0f / newSampleRate;
    setFrequency (frequency);
}
