/*
 * Checks the band-limited triangle oscillator against the ideal Fourier series of the triangle.
 * The output should sum only the odd harmonics below half the sample rate. The frequency is
 * clamped to half the rate, and each sample moves at most a thousandth of the frequency from the
 * last output. Rendering a block with a frequency per sample must give the same bits and end state
 * as setting the frequency and calling nextSample one sample at a time.
 */
#include "engine/Oscillator.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
    /** The ideal band-limited triangle at a phase, with its harmonics 1..highest. */
    double idealTriangle (double phase, int highestHarmonic)
    {
        double sum = 0.0;

        for (int h = 1; h <= highestHarmonic; h += 2)
        {
            // The odd harmonics alternate in sign: h = 1 gives +, 3 gives −, 5 gives +, matching
            // the signs in the harmonic table.
            const double sign = ((h / 2) % 2 == 0) ? 1.0 : -1.0;
            sum += sign * 8.0 / (pi * pi * h * h) * std::sin (2.0 * pi * h * phase);
        }

        return sum;
    }

    /** Largest distance between the oscillator's output and the ideal sum of the given harmonics. */
    double worstDistanceFrom (Oscillator osc, int highestHarmonic, int samples)
    {
        double worst = 0.0;

        for (int i = 0; i < samples; ++i)
        {
            // The phase is read before nextSample advances it, so the ideal value is taken at the
            // phase the sample was made from.
            const double phase = osc.phase;
            worst = std::max (worst, std::abs (osc.nextSample() - idealTriangle (phase, highestHarmonic)));
        }

        return worst;
    }
}

TEST (Oscillator, HoldsTheTriangleSeriesAsItsHarmonicTable)
{
    // Odd entries are ±8 / (π² h²): 0.8106 for h = 1, 0.8106 / 9 ≈ 0.0901 for h = 3. Even entries
    // and the unused index 0 are zero.
    const float expected[16] = { 0.0f, 0.810569465f, 0.0f, -0.0900632739f, 0.0f, 0.0324227773f, 0.0f,
                                 -0.0165422335f, 0.0f, 0.0100070303f, 0.0f, -0.00669892132f, 0.0f,
                                 0.00479626888f, 0.0f, -0.00360253104f };

    for (int h = 0; h < 16; ++h)
        EXPECT_FLOAT_EQ (Oscillator::harmonicAmplitude[(size_t) h], expected[h]) << "harmonic " << h;
}

TEST (Oscillator, StartsAt100HzOn48kHzFromZero)
{
    Oscillator osc;

    EXPECT_EQ (osc.frequency, 100.0f);
    EXPECT_EQ (osc.phaseIncrement, 0x1.11111p-9f); // 1/480 as a float
    // The sine series is zero at phase 0, so the first sample is exactly 0; only then does the
    // phase move on.
    EXPECT_EQ (osc.nextSample(), 0.0f);
    EXPECT_EQ (osc.phase, (double) osc.phaseIncrement);
}

TEST (Oscillator, SumsExactlyTheOddHarmonicsBelowHalfTheSampleRate)
{
    struct Case
    {
        float sampleRate, frequency;
        int highestHarmonic;
    };

    // The highest harmonic is the largest odd h with h * frequency below half the rate. At 48 kHz,
    // 1700 Hz keeps 13 (22100 Hz) because 15 would be 25500 Hz. 5000 Hz keeps only 3, since 5
    // would be 25000 Hz.
    const Case cases[] = {
        { 48000.0f, 100.0f, 15 },   // all eight odd harmonics, up to 1500 Hz
        { 192000.0f, 7000.0f, 13 }, // 13 x 7000 = 91000 < 96000 <= 14 x 7000
        { 48000.0f, 1700.0f, 13 },
        { 48000.0f, 5000.0f, 3 },
    };

    for (const auto& c : cases)
    {
        Oscillator osc;
        osc.setSampleRate (c.sampleRate);
        osc.setFrequency (c.frequency);

        // Within the fast sine's error of the ideal sum...
        EXPECT_LT (worstDistanceFrom (osc, c.highestHarmonic, 4000), 5e-4)
            << c.frequency << " Hz at " << c.sampleRate << " Hz";

        // ...and measurably apart from the sum with one more odd harmonic.
        if (c.highestHarmonic < Oscillator::numHarmonics)
            EXPECT_GT (worstDistanceFrom (osc, c.highestHarmonic + 2, 4000), 2e-3)
                << c.frequency << " Hz at " << c.sampleRate << " Hz";
    }
}

TEST (Oscillator, ClampsAtHalfTheSampleRateAndFallsSilent)
{
    // At exactly half the rate no harmonic lies below it, so the clamped oscillator is silent
    // while its phase keeps wrapping within [0, 1).
    for (const float asked : { 24000.0f, 30000.0f })
    {
        Oscillator osc;
        osc.setFrequency (asked);

        EXPECT_EQ (osc.frequency, 24000.0f);
        EXPECT_EQ (osc.phaseIncrement, 0.5f);

        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ (osc.nextSample(), 0.0f);
            EXPECT_GE (osc.phase, 0.0);
            EXPECT_LT (osc.phase, 1.0);
        }
    }
}

TEST (Oscillator, LowerSampleRateReclampsTheKeptFrequency)
{
    Oscillator osc;
    osc.setFrequency (20000.0f);
    // The frequency stays stored, so lowering the rate clamps it again: 20000 Hz at 22050 Hz
    // becomes 11025 Hz, increment 0.5.
    osc.setSampleRate (22050.0f);

    EXPECT_EQ (osc.frequency, 11025.0f);
    EXPECT_EQ (osc.phaseIncrement, 0.5f);
}

TEST (Oscillator, SlewsAtMostAThousandthOfItsFrequencyPerSample)
{
    for (const float start : { -1.0f, 1.0f })
    {
        Oscillator osc; // 100 Hz: at most 0.1 per sample
        osc.lastOutput = start;

        // Steps of 0.1f, each sum rounded to float, towards the triangle's 0.
        const float distances[5] = { 0.899999976f, 0.799999952f, 0.699999928f, 0.599999905f, 0.499999911f };

        // At 100 Hz each step is capped at 0.1, so the cap, not the triangle, sets the first five
        // samples.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (osc.nextSample(), start * distances[i]) << "from " << start << ", sample " << i;
    }
}

TEST (Oscillator, SlewsTowardsZeroOnceClampedSilent)
{
    Oscillator osc;
    osc.setSampleRate (200.0f);
    osc.setFrequency (100.0f); // half the rate: no harmonic, at most 0.1 per sample
    osc.lastOutput = 0.25f;

    // From 0.25 the target 0 is reached after 0.15 and 0.05; the last step is shorter than 0.1 and
    // stops on 0 without overshooting.
    EXPECT_FLOAT_EQ (osc.nextSample(), 0.15f);
    EXPECT_FLOAT_EQ (osc.nextSample(), 0.05f);
    EXPECT_EQ (osc.nextSample(), 0.0f);
}

TEST (Oscillator, BlockRenderingGivesTheBitsOfSampleBySampleRendering)
{
    // Frequencies that glide, jump, cross half the rate and come back, in blocks that end inside
    // and beyond the block's internal pieces.
    std::vector<float> frequencies;

    // The glide rises 3% per sample from 20 Hz and passes half of both rates before the fixed
    // jumps follow.
    for (int i = 0; i < 400; ++i)
        frequencies.push_back (20.0f * std::pow (1.03f, (float) i));

    for (const float hz : { 24000.0f, 23999.0f, 3200.0f, 1.0e6f, 55.0f })
        frequencies.insert (frequencies.end(), 7, hz);

    for (const float rate : { 48000.0f, 192000.0f })
    {
        Oscillator perSample;
        perSample.setSampleRate (rate);
        perSample.phase = 0.3;
        perSample.lastOutput = -0.5f;
        // A copy, so both paths start from the same phase and last output.
        Oscillator inBlocks = perSample;

        std::vector<float> out (frequencies.size());
        std::size_t start = 0;

        for (const int length : { 0, 1, 63, 64, 65, 130, 1000 })
        {
            // The lengths sum to 323 before 1000, which is cut to the 112 frequencies left, so all
            // 435 are rendered.
            const int n = (int) std::min ((std::size_t) length, frequencies.size() - start);
            inBlocks.process (frequencies.data() + start, out.data() + start, n);
            start += (std::size_t) n;
        }

        ASSERT_EQ (start, frequencies.size());

        for (std::size_t i = 0; i < frequencies.size(); ++i)
        {
            perSample.setFrequency (frequencies[i]);
            const float expected = perSample.nextSample();
            // memcmp compares bit patterns, so even a sign of zero or a one-ulp difference fails.
            ASSERT_EQ (std::memcmp (&out[i], &expected, sizeof (float)), 0)
                << "sample " << i << " at " << frequencies[i] << " Hz, rate " << rate << ": " << out[i]
                << " instead of " << expected;
        }

        // The whole state must match too, so block rendering can continue where per-sample
        // rendering would.
        EXPECT_EQ (inBlocks.phase, perSample.phase);
        EXPECT_EQ (inBlocks.frequency, perSample.frequency);
        EXPECT_EQ (inBlocks.phaseIncrement, perSample.phaseIncrement);
        EXPECT_EQ (inBlocks.lastOutput, perSample.lastOutput);
    }
}
