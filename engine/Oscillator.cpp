#include "engine/Oscillator.h"

#include "engine/HarmonicSums.h"

#include <limits>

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
    // In pieces, so the per-sample values fit on the stack; a multiple of eight.
    constexpr int pieceSize = 64;
    alignas (32) float angles[pieceSize];
    alignas (32) float clamped[pieceSize];
    alignas (32) float sums[pieceSize];
    const float half = halfRate();

    // The count changes only with the frequency. NaN never equals itself, so a NaN frequency is
    // counted anew each time, and the first sample is always counted.
    float countedHz = std::numeric_limits<float>::quiet_NaN();
    int count = 0;

    for (int start = 0; start < n; start += pieceSize)
    {
        const int length = n - start < pieceSize ? n - start : pieceSize;
        int fewestHarmonics = numOddHarmonics, mostHarmonics = 0;

        // The phase runs on from sample to sample; each sum needs only its own angle. The running
        // values live in locals: out and frequencies could alias the members as far as the
        // compiler knows, which would put every step through memory.
        double runningPhase = phase;
        float increment = phaseIncrement, hz = frequency;

        for (int i = 0; i < length; ++i)
        {
            hz = clampedFrequency (frequencies[start + i]);
            increment = hz * inverseSampleRate;

            if (! (hz == countedHz))
            {
                countedHz = hz;
                count = harmonicCount (hz, half);
            }

            clamped[i] = hz;
            angles[i] = (float) ((runningPhase + runningPhase) * 3.141592653589793);
            fewestHarmonics = count < fewestHarmonics ? count : fewestHarmonics;
            mostHarmonics = count > mostHarmonics ? count : mostHarmonics;
            runningPhase += (double) increment;

            if (runningPhase >= 1.0)
                runningPhase -= 1.0;
        }

        phase = runningPhase;
        phaseIncrement = increment;
        frequency = hz;

        // The sums of different samples side by side: each still takes its terms in order. The
        // padding up to a multiple of eight is unused.
        const int padded = (length + 7) & ~7;

        for (int i = length; i < padded; ++i)
        {
            angles[i] = 0.0f;
            clamped[i] = 0.0f;
        }

        HarmonicSums::ofSamples (angles, clamped, half, fewestHarmonics, mostHarmonics, sums, padded);

        float previous = lastOutput;

        for (int i = 0; i < length; ++i)
            out[start + i] = previous = slewed (previous, sums[i], clamped[i]);

        lastOutput = previous;
    }
}
