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

void Oscillator::process (const float* frequencies, float* out, int n) noexcept
{
    // In pieces, so the per-sample angles and frequencies fit on the stack.
    constexpr int pieceSize = 64;
    float angles[pieceSize], clamped[pieceSize];

    for (int start = 0; start < n; start += pieceSize)
    {
        const int length = n - start < pieceSize ? n - start : pieceSize;

        // The phase runs on from sample to sample; each sum needs only its own angle.
        for (int i = 0; i < length; ++i)
        {
            setFrequency (frequencies[start + i]);
            clamped[i] = frequency;
            angles[i] = (float) ((phase + phase) * 3.141592653589793);
            phase += (double) phaseIncrement;

            if (phase >= 1.0)
                phase -= 1.0;
        }

        for (int i = 0; i < length; ++i)
            out[start + i] = harmonicSum (angles[i], clamped[i]);

        for (int i = 0; i < length; ++i)
            out[start + i] = slew (out[start + i], clamped[i]);
    }
}
