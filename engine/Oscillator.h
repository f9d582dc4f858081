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

    A plain record owned by value by the voice. The voice drives it a sample or a block at a
    time and reads or writes `phase` directly (the LFO advances its own phase without
    `nextSample`).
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

    /** Renders n samples (n >= 0), sample i at frequency frequencies[i]: bit for bit what
        setFrequency (frequencies[i]) followed by nextSample() gives for each sample in turn, but
        the harmonic sums of different samples, which do not depend on each other, may overlap.
        out must not overlap frequencies.
    */
    void process (const float* frequencies, float* out, int n) noexcept;

    static constexpr int numHarmonics = 15;

    /** Amplitude of harmonic h at index h (1 to 15); index 0 holds 0. Shared, constant data. */
    static constexpr std::array<float, numHarmonics + 1> harmonicAmplitude = makeTriangleHarmonicTable();

    static constexpr int numOddHarmonics = (numHarmonics + 1) / 2;

    /** harmonicAmplitude of the odd harmonics 1, 3, ... 15 in double, as the sum multiplies them. */
    alignas (16) static constexpr std::array<double, numOddHarmonics> oddHarmonicAmplitude {
        harmonicAmplitude[1], harmonicAmplitude[3], harmonicAmplitude[5], harmonicAmplitude[7],
        harmonicAmplitude[9], harmonicAmplitude[11], harmonicAmplitude[13], harmonicAmplitude[15]
    };

    double phase = 0.0;               // 0 <= phase < 1
    float phaseIncrement = 0.0f;      // cycles per sample
    float sampleRate = 48000.0f;      // Hz
    float inverseSampleRate = 1.0f / 48000.0f;
    float frequency = 100.0f;         // Hz, never above sampleRate / 2
    float lastOutput = 0.0f;          // the slew limit's state

private:
    /** How many odd harmonics of a fundamental of hz Hz lie below half the rate: the leading
        ones up to the first at or above it. */
    int harmonicCount (float hz) const noexcept;

    /** The sum of the odd harmonics of a fundamental of hz Hz below half the rate, at the
        fundamental's angle w in radians, rounded to float after each term. */
    float harmonicSum (float w, float hz) const noexcept;

    /** Adds harmonic 2k + 1 to the first n sums (n a multiple of four, the arrays 16-byte
        aligned) at their angles, each sum rounded to float; with someStopped, only to the sums
        whose count is above k. */
    template <bool someStopped>
    static void addHarmonic (int k, const float* angles, const double* counts, double* sums, int n) noexcept;

    /** addHarmonic eight samples at a time (n a multiple of eight, the arrays 32-byte aligned),
        with the same bits. Only where InstructionSet::avx2Active(). */
    template <bool someStopped>
    static void addHarmonicAvx2 (int k, const float* angles, const double* counts, double* sums, int n) noexcept;

    /** sum with its step from the previous output limited to a thousandth of hz. */
    static float slewed (float previous, float sum, float hz) noexcept;

    /** hz, or exactly half the rate for anything at or above it. */
    float clampedFrequency (float hz) const noexcept;
};

#if QUORVELLE_HAS_SSE2
/** One step of a harmonic sum in two lanes: amplitude * fastSine (angles) added to sums and the
    result rounded to float, as the sum takes each term in turn. */
inline __m128d addHarmonicTerm (__m128d sums, __m128d amplitude, __m128d angles) noexcept
{
    return _mm_cvtps_pd (_mm_cvtpd_ps (_mm_add_pd (_mm_mul_pd (amplitude, fastSine (angles)), sums)));
}

/** addHarmonicTerm only in the lanes where counted is set; the others add -0.0, which leaves a
    sum, a zero's sign included, exactly as it is. */
inline __m128d addHarmonicTerm (__m128d sums, __m128d amplitude, __m128d angles, __m128d counted) noexcept
{
    const __m128d term = _mm_mul_pd (amplitude, fastSine (angles));
    const __m128d masked = _mm_or_pd (_mm_and_pd (counted, term), _mm_andnot_pd (counted, _mm_set1_pd (-0.0)));
    return _mm_cvtps_pd (_mm_cvtpd_ps (_mm_add_pd (masked, sums)));
}
#endif

#if QUORVELLE_HAS_AVX2_PATH
/** addHarmonicTerm in four lanes, with the same bits. Only where InstructionSet::avx2Active(). */
QUORVELLE_AVX2_TARGET inline __m256d addHarmonicTerm (__m256d sums, __m256d amplitude, __m256d angles) noexcept
{
    return _mm256_cvtps_pd (_mm256_cvtpd_ps (_mm256_add_pd (_mm256_mul_pd (amplitude, fastSine (angles)), sums)));
}

/** The masked addHarmonicTerm in four lanes, with the same bits. */
QUORVELLE_AVX2_TARGET inline __m256d addHarmonicTerm (__m256d sums, __m256d amplitude, __m256d angles, __m256d counted) noexcept
{
    const __m256d term = _mm256_blendv_pd (_mm256_set1_pd (-0.0), _mm256_mul_pd (amplitude, fastSine (angles)), counted);
    return _mm256_cvtps_pd (_mm256_cvtpd_ps (_mm256_add_pd (term, sums)));
}
#endif

inline float Oscillator::clampedFrequency (float hz) const noexcept
{
    const double halfRate = (double) sampleRate * 0.5;
    return (double) hz >= halfRate ? (float) halfRate : hz;
}

inline void Oscillator::setFrequency (float hz) noexcept
{
    frequency = clampedFrequency (hz);
    phaseIncrement = frequency * inverseSampleRate;
}

inline int Oscillator::harmonicCount (float hz) const noexcept
{
    // Even harmonics have amplitude 0 and leave the sum exactly as it is, so only the odd ones
    // (h = 2k + 1) count; the sum stops at the first at or above half the rate. The products
    // h * hz grow with h, so the harmonics below half the rate are the leading ones, and they
    // can all be tested at once. Half the rate is a float like the products, so comparing in
    // float is comparing in double. A NaN counts as below, as in a loop that stops only at
    // "at or above".
    const auto halfRate = (float) ((double) sampleRate * 0.5);

#if QUORVELLE_HAS_SSE2
    const __m128 half = _mm_set1_ps (halfRate);
    const __m128 fundamental = _mm_set1_ps (hz);
    const int lower = _mm_movemask_ps (_mm_cmpnge_ps (_mm_mul_ps (_mm_setr_ps (1.0f, 3.0f, 5.0f, 7.0f), fundamental), half));
    const int upper = _mm_movemask_ps (_mm_cmpnge_ps (_mm_mul_ps (_mm_setr_ps (9.0f, 11.0f, 13.0f, 15.0f), fundamental), half));
    static constexpr unsigned char bitsSet[16] = { 0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4 };
    return bitsSet[lower] + bitsSet[upper];
#else
    int count = 0;

    while (count < numOddHarmonics && ! ((float) (2 * count + 1) * hz >= halfRate))
        ++count;

    return count;
#endif
}

inline float Oscillator::harmonicSum (float w, float hz) const noexcept
{
    const int count = harmonicCount (hz);

    // The terms do not depend on each other, so they are computed first (two at a time where the
    // processor allows); only the running sum, rounded to float after each term, goes in order.
    alignas (16) double terms[numOddHarmonics];

#if QUORVELLE_HAS_SSE2
    const __m128 lowerOdd = _mm_setr_ps (1.0f, 3.0f, 5.0f, 7.0f);
    const __m128 upperOdd = _mm_setr_ps (9.0f, 11.0f, 13.0f, 15.0f);

    for (int quad = 0; quad < 2; ++quad)
    {
        const __m128 angles = _mm_mul_ps (quad == 0 ? lowerOdd : upperOdd, _mm_set1_ps (w));

        for (int pair = 0; pair < 2; ++pair)
        {
            const int k = 4 * quad + 2 * pair;
            const __m128d s = fastSine (_mm_cvtps_pd (pair == 0 ? angles : _mm_movehl_ps (angles, angles)));
            _mm_store_pd (terms + k, _mm_mul_pd (_mm_load_pd (oddHarmonicAmplitude.data() + k), s));
        }
    }
#else
    for (int k = 0; k < count; ++k)
        terms[k] = oddHarmonicAmplitude[(std::size_t) k] * fastSine ((double) ((float) (2 * k + 1) * w));
#endif

    float acc = 0.0f;

    for (int k = 0; k < count; ++k)
        acc = (float) (terms[k] + (double) acc);

    return acc;
}

inline float Oscillator::slewed (float previous, float sum, float hz) noexcept
{
    // The slew limit tames the jumps that a sudden pitch change would otherwise click with.
    const auto maxStep = (float) ((double) hz * 0.001);

    if (sum > previous)
    {
        if (sum - previous > maxStep)
            sum = previous + maxStep;
    }
    else if (previous - sum > maxStep)
    {
        sum = previous - maxStep;
    }

    return sum;
}

inline float Oscillator::nextSample() noexcept
{
    const float w = (float) ((phase + phase) * 3.141592653589793);
    const float sum = harmonicSum (w, frequency);

    phase += (double) phaseIncrement;

    if (phase >= 1.0)
        phase -= 1.0;

    lastOutput = slewed (lastOutput, sum, frequency);
    return lastOutput;
}
