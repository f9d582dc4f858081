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
    `nextSample`). Mode E's second oscillator, which hears its own previous sample, runs a
    sample at a time: for four voices side by side as one Group of four lanes.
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

    /** The sum of the first `harmonics` odd harmonics that lie below halfRate, for a fundamental
        of hz Hz at its angle in radians: each term in double, the sum rounded to float after
        each. Float and Double are float and double, or lane types of as many floats and doubles
        (one oscillator, or the samples or the voices side by side); every oscillator's sum is
        this body.

        Even harmonics have amplitude 0 and leave the sum exactly as it is, so only the odd ones
        (h = 2k + 1) count, and only those below half the rate: the products h * hz grow with h,
        so those are the leading ones. A harmonic at or above it adds -0.0 in its lane, which
        leaves a sum, a zero's sign included, as it is. A NaN counts as below, as in a sum that
        stops only at "at or above". */
    template <typename Float, typename Double>
    static Float harmonicSum (const Float& angle, const Float& hz, const Float& halfRate, int harmonics) noexcept;

    /** The step of harmonicSum for harmonic 2k + 1: its term added to the sum where the harmonic
        lies below half the rate (a NaN counts as below), the result rounded to float. Elsewhere
        the lane adds -0.0, which leaves a sum, a zero's sign included, as it is. Every harmonic
        sum takes this step for each term in turn. */
    template <typename Float, typename Double>
    static Double addHarmonic (int k, const Float& angle, const Float& hz, const Float& halfRate, const Double& sum) noexcept
    {
        const Float h ((float) (2 * k + 1));
        const auto counted = ! (h * hz >= halfRate);
        const Double term = harmonicTerm (h, Double (oddHarmonicAmplitude[(std::size_t) k]), angle);
        return accumulate<Float> (sum, select (Widening<Float, Double>::mask (counted), term, Double (-0.0)));
    }

    /** addHarmonic where harmonic 2k + 1 is known to lie below half the rate in every lane. */
    template <typename Float, typename Double>
    static Double addCountedHarmonic (int k, const Float& angle, const Double& sum) noexcept
    {
        return accumulate<Float> (sum, harmonicTerm (Float ((float) (2 * k + 1)), Double (oddHarmonicAmplitude[(std::size_t) k]), angle));
    }

    /** The term of harmonic h with its amplitude at the fundamental's angle: amplitude times the
        sine of h times the angle, in double. */
    template <typename Float, typename Double>
    static Double harmonicTerm (const Float& h, const Double& amplitude, const Float& angle) noexcept
    {
        return amplitude * fastSine (Widening<Float, Double>::widen (h * angle));
    }

    /** A term added to a sum of them, rounded to float as the sum is after each term. */
    template <typename Float, typename Double>
    static Double accumulate (const Double& sum, const Double& term) noexcept
    {
        using W = Widening<Float, Double>;
        return W::widen (W::narrow (sum + term));
    }

    /** harmonicSum of one oscillator: its terms side by side (each lane a harmonic), then the
        ones below half the rate added one after the other. */
    static float harmonicSumOfOne (float angle, float hz, float halfRate) noexcept;

    /** n oscillators stepped a sample at a time side by side, each lane one oscillator. */
    template <int n>
    struct Group
    {
        using Float = typename Lanes<n>::Float;
        using Double = typename Lanes<n>::Double;

        Double phase;
        Float increment, frequency, lastOutput, inverseRate, halfRate;

        /** Gathers the oscillators' running state and rates. */
        explicit Group (const PerLane<Oscillator*, n>& oscillators) noexcept;

        /** As Oscillator::setFrequency, lane by lane. */
        void setFrequency (const Float& hz) noexcept
        {
            frequency = select (hz >= halfRate, halfRate, hz);
            increment = frequency * inverseRate;
        }

        /** As Oscillator::nextSample, lane by lane; sumAt (angle) gives the harmonic sums at the
            lanes' angles for their frequencies. */
        template <typename SumAt>
        Float nextSample (SumAt&& sumAt) noexcept
        {
            return Oscillator::step (phase, increment, frequency, lastOutput, sumAt);
        }

        /** Stores each lane's running state back to its oscillator. */
        void storeTo (const PerLane<Oscillator*, n>& oscillators) const noexcept;
    };

    double phase = 0.0;               // 0 <= phase < 1
    float phaseIncrement = 0.0f;      // cycles per sample
    float sampleRate = 48000.0f;      // Hz
    float inverseSampleRate = 1.0f / 48000.0f;
    float frequency = 100.0f;         // Hz, never above sampleRate / 2
    float lastOutput = 0.0f;          // the slew limit's state

    /** How many odd harmonics of a fundamental of hz Hz lie below halfRate: the leading ones up
        to the first at or above it. */
    static int harmonicCount (float hz, float halfRate) noexcept;

private:
    /** Half the sample rate: exactly a float, as every rate is. */
    float halfRate() const noexcept { return (float) ((double) sampleRate * 0.5); }

    /** The step of nextSample for one oscillator or several side by side: the sum at the
        phase's angle, the phase's advance and the slew limit. Every oscillator runs this body. */
    template <typename Float, typename Double, typename SumAt>
    static Float step (Double& phase, const Float& increment, const Float& frequency, Float& lastOutput, SumAt&& sumAt) noexcept
    {
        const Float angle = narrow ((phase + phase) * Double (3.141592653589793));
        const Float sum = sumAt (angle);

        phase = phase + widen (increment);
        phase = select (phase >= Double (1.0), phase - Double (1.0), phase);

        lastOutput = slewed (lastOutput, sum, frequency);
        return lastOutput;
    }

    /** sum with its step from the previous output limited to a thousandth of hz. The slew limit
        tames the jumps that a sudden pitch change would otherwise click with. */
    template <typename Float>
    static Float slewed (const Float& previous, const Float& sum, const Float& hz) noexcept
    {
        const Float maxStep = narrow (widen (hz) * 0.001);
        const auto rising = sum > previous;
        const auto tooFarUp = rising && sum - previous > maxStep;
        const auto tooFarDown = ! rising && previous - sum > maxStep;
        return select (tooFarUp, previous + maxStep, select (tooFarDown, previous - maxStep, sum));
    }

    /** hz, or exactly half the rate for anything at or above it. */
    float clampedFrequency (float hz) const noexcept;
};

template <typename Float, typename Double>
inline Float Oscillator::harmonicSum (const Float& angle, const Float& hz, const Float& halfRate, int harmonics) noexcept
{
    Double sum (0.0);

    for (int k = 0; k < harmonics; ++k)
        sum = addHarmonic (k, angle, hz, halfRate, sum);

    return Widening<Float, Double>::narrow (sum);
}

inline float Oscillator::harmonicSumOfOne (float angle, float hz, float halfRate) noexcept
{
#if QUORVELLE_HAS_FOUR_LANES
    using Float = Lanes<4>::Float;
    alignas (16) double terms[numOddHarmonics];

    for (int quarter = 0; quarter < 2; ++quarter)
    {
        const float first = (float) (8 * quarter + 1);
        const auto term = harmonicTerm (Float (_mm_setr_ps (first, first + 2.0f, first + 4.0f, first + 6.0f)),
                                        Lanes<4>::gather<double> ([quarter] (int lane) { return oddHarmonicAmplitude[(std::size_t) (4 * quarter + lane)]; }),
                                        Float (angle));
        term.low.store_aligned (terms + 4 * quarter);
        term.high.store_aligned (terms + 4 * quarter + 2);
    }

    // Only the harmonics below half the rate take part, and the sum waits for each term in turn:
    // the shorter the chain, the sooner the sample.
    const int count = harmonicCount (hz, halfRate);
    double sum = 0.0;

    for (int k = 0; k < numOddHarmonics; ++k)
    {
        if (k == count)
            break;

        sum = accumulate<float> (sum, terms[k]);
    }

    return (float) sum;
#else
    return harmonicSum<float, double> (angle, hz, halfRate, numOddHarmonics);
#endif
}

inline float Oscillator::clampedFrequency (float hz) const noexcept
{
    // Half the rate is exactly a float, so comparing in float is comparing in double.
    const float half = halfRate();
    return hz >= half ? half : hz;
}

inline void Oscillator::setFrequency (float hz) noexcept
{
    frequency = clampedFrequency (hz);
    phaseIncrement = frequency * inverseSampleRate;
}

inline int Oscillator::harmonicCount (float hz, float halfRate) noexcept
{
    // The harmonics below half the rate are the leading ones, so they can all be tested at once.
#if QUORVELLE_HAS_FOUR_LANES
    using Float = Lanes<4>::Float;
    const Float half (halfRate), fundamental (hz);
    const int lower = _mm_movemask_ps (! (Float (_mm_setr_ps (1.0f, 3.0f, 5.0f, 7.0f)) * fundamental >= half));
    const int upper = _mm_movemask_ps (! (Float (_mm_setr_ps (9.0f, 11.0f, 13.0f, 15.0f)) * fundamental >= half));
    static constexpr unsigned char bitsSet[16] = { 0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4 };
    return bitsSet[lower] + bitsSet[upper];
#else
    int count = 0;

    while (count < numOddHarmonics && ! ((float) (2 * count + 1) * hz >= halfRate))
        ++count;

    return count;
#endif
}

inline float Oscillator::nextSample() noexcept
{
    const float half = halfRate();
    return step (phase, phaseIncrement, frequency, lastOutput, [&] (float angle) { return harmonicSumOfOne (angle, frequency, half); });
}

template <int n>
Oscillator::Group<n>::Group (const PerLane<Oscillator*, n>& oscillators) noexcept
    : phase (Lanes<n>::template gather<double> ([&] (int v) { return oscillators[v]->phase; })),
      increment (Lanes<n>::template gather<float> ([&] (int v) { return oscillators[v]->phaseIncrement; })),
      frequency (Lanes<n>::template gather<float> ([&] (int v) { return oscillators[v]->frequency; })),
      lastOutput (Lanes<n>::template gather<float> ([&] (int v) { return oscillators[v]->lastOutput; })),
      inverseRate (Lanes<n>::template gather<float> ([&] (int v) { return oscillators[v]->inverseSampleRate; })),
      halfRate (Lanes<n>::template gather<float> ([&] (int v) { return oscillators[v]->halfRate(); }))
{
}

template <int n>
void Oscillator::Group<n>::storeTo (const PerLane<Oscillator*, n>& oscillators) const noexcept
{
    Lanes<n>::template scatter<double> (phase, [&] (int v, double x) { oscillators[v]->phase = x; });
    Lanes<n>::template scatter<float> (increment, [&] (int v, float x) { oscillators[v]->phaseIncrement = x; });
    Lanes<n>::template scatter<float> (frequency, [&] (int v, float x) { oscillators[v]->frequency = x; });
    Lanes<n>::template scatter<float> (lastOutput, [&] (int v, float x) { oscillators[v]->lastOutput = x; });
}
