#pragma once

#include "FastMath.h"

#include <array>
#include <cstddef>

/** The triangle's Fourier series: 8 / (pi^2 h^2) for odd h with the signs +, -, +, ... in turn,
    0 for even h and at index 0. Computed in double and rounded once to float.
*/
constexpr std::array<float, 16> makeTriangleHarmonicTable() noexcept
{
    constexpr double piSquared = 9.869604401089358;
    std::array<float, 16> table {};

    for (int h = 1; h < 16; h += 2)
    {
        const double sign = ((h / 2) % 2 == 0) ? 1.0 : -1.0;
        table[(std::size_t) h] = (float) (8.0 / (((double) h * piSquared) * (double) h) * sign);
    }

    return table;
}

/** A band-limited triangle oscillator: the sum of the triangle's odd harmonics below half the
    sample rate, with a slew limit on its output.

    A plain record owned by value by the voice. The voice drives it one sample at a time and
    reads or writes `phase` directly (the LFO advances its own phase without `nextSample`).
*/
class Oscillator
{
public:
    /** Starts at 48000 Hz and 100 Hz with phase 0 and a silent slew state. */
    Oscillator() noexcept;

    /** Sets the frequency in Hz. Anything at or above half the sample rate is clamped to exactly
        half, which silences the oscillator. There is no lower clamp: pass a positive frequency.
    */
    void setFrequency (float hz) noexcept;

    /** Sets the sample rate in Hz and re-applies the stored frequency against the new rate.
        The phase and the slew state are kept.
    */
    void setSampleRate (float newSampleRate) noexcept;

    /** Returns one sample in about -1..1 for the current phase, then advances the phase. */
    float nextSample() noexcept;

    static constexpr int numHarmonics = 15;

    /** Amplitude of harmonic h at index h (1 to 15); index 0 holds 0. Shared, constant data. */
    static constexpr std::array<float, numHarmonics + 1> harmonicAmplitude = makeTriangleHarmonicTable();

    double phase = 0.0;               // 0 <= phase < 1
    float phaseIncrement = 0.0f;      // cycles per sample
    float sampleRate = 48000.0f;      // Hz
    float inverseSampleRate = 1.0f / 48000.0f;
    float frequency = 100.0f;         // Hz, never above sampleRate / 2
    float lastOutput = 0.0f;          // the slew limit's state
};

inline void Oscillator::setFrequency (float hz) noexcept
{
    const double halfRate = (double) sampleRate * 0.5;

    if ((double) hz >= halfRate)
        hz = (float) halfRate;

    phaseIncrement = hz * inverseSampleRate;
    frequency = hz;
}

inline float Oscillator::nextSample() noexcept
{
    const float w = (float) ((phase + phase) * 3.141592653589793);
    const double halfRate = (double) sampleRate * 0.5;
    float acc = 0.0f;

    // Even harmonics have amplitude 0 and leave the sum exactly as it is, and the cut-off is
    // monotonic in h, so visiting only the odd ones gives the same bits for half the work.
    for (int h = 1; h <= numHarmonics; h += 2)
    {
        if ((double) ((float) h * frequency) >= halfRate)
            break;

        const double s = fastSine ((double) ((float) h * w));
        acc = (float) ((double) harmonicAmplitude[(std::size_t) h] * s + (double) acc);
    }

    phase += (double) phaseIncrement;

    if (phase >= 1.0)
        phase -= 1.0;

    // The slew limit tames the jumps that a sudden pitch change would otherwise click with.
    const auto maxStep = (float) ((double) frequency * 0.001);

    if (acc > lastOutput)
    {
        if (acc - lastOutput > maxStep)
            acc = lastOutput + maxStep;
    }
    else if (lastOutput - acc > maxStep)
    {
        acc = lastOutput - maxStep;
    }

    lastOutput = acc;
    return acc;
}
