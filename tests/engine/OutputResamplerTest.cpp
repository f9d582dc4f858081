#include "engine/OutputResampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The low-pass taps h[0] to h[42]; the other half mirrors them.
const double expectedFirstHalf[43] = {
    0.0009012626287,  0.0008272968995,  0.0005155131938,  -0.0005497180772, -0.002353359526,
    -0.004509905161,  -0.006307031919,  -0.006934527786,  -0.00583859157,   -0.003053434698,
    0.0006624699835,  0.003999109101,   0.00557340905,    0.004547767737,   0.001109090325,
    -0.003431278244,  -0.007063021262,  -0.007897662205,  -0.005082447266,  0.000627700199,
    0.006966226335,   0.010989108,      0.01037075823,    0.004621360011,   -0.004368135197,
    -0.0128211127,    -0.0165487066,    -0.0128719907,    -0.002164400972,  0.01175881442,
    0.02278324465,    0.02490009417,    0.01501300534,    -0.005024536671,  -0.02813440344,
    -0.04388146053,   -0.04201141869,   -0.01644975782,   0.03176085026,    0.09382601365,
    0.1553100082,     0.200410705,      0.2169631119
};

std::vector<float> ramp (int count, float slope = 1.0f)
{
    std::vector<float> samples ((size_t) count);

    for (int i = 0; i < count; ++i)
        samples[(size_t) i] = slope * (float) i;

    return samples;
}

// Distinct values with no simple pattern, so a sample read from the wrong index shows.
std::vector<float> noise (int count)
{
    std::vector<float> samples ((size_t) count);
    unsigned int state = 12345u;

    for (auto& s : samples)
    {
        state = state * 1103515245u + 12345u;
        s = (float) ((state >> 8) & 0xffff) / 32768.0f - 1.0f;
    }

    return samples;
}

std::vector<float> pull (OutputResampler& resampler, double ratio, int count)
{
    std::vector<float> samples ((size_t) count);
    resampler.pullSamples (ratio, count, samples.data());
    return samples;
}

// The filtered samples themselves: a fresh resampler read one for one.
std::vector<float> filtered (const std::vector<float>& input, int count)
{
    OutputResampler reference;
    reference.pushSamples (input.data(), (int) input.size());
    return pull (reference, 1.0, count);
}
} // namespace

TEST (OutputResamplerTest, AConstantOneSettlesAtTheSumOfTheTaps)
{
    OutputResampler resampler;
    const std::vector<float> ones (300, 1.0f);
    resampler.pushSamples (ones.data(), (int) ones.size());

    const auto out = pull (resampler, 1.0, 299);

    EXPECT_NEAR (out[83], 0.9573169f - 0.0009012626f, 1.0e-6f); // one tap short of settled
    for (int i = 84; i < 299; ++i)
        EXPECT_NEAR (out[(size_t) i], 0.9573169f, 1.0e-6f) << "at " << i;
}

TEST (OutputResamplerTest, AnImpulseAtRatioOneReproducesTheTapsInOrder)
{
    std::vector<float> impulse (100, 0.0f);
    impulse[0] = 1.0f;

    const auto out = filtered (impulse, 99);

    for (int k = 0; k < 85; ++k)
    {
        const double tap = expectedFirstHalf[k <= 42 ? k : 84 - k];
        EXPECT_EQ (out[(size_t) k], (float) tap) << "tap " << k;
    }

    for (int k = 85; k < 99; ++k)
        EXPECT_EQ (out[(size_t) k], 0.0f) << "after the last tap, at " << k;

    EXPECT_EQ (out[42], 0.2169631119f); // the peak, 42 samples after the impulse
}

TEST (OutputResamplerTest, RatioFourReturnsEveryFourthFilteredSampleExactly)
{
    const auto input = noise (4 * 256 + 1);
    const auto everySample = filtered (input, 4 * 256);

    OutputResampler resampler;
    resampler.pushSamples (input.data(), (int) input.size());
    const auto out = pull (resampler, 4.0, 256);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (out[(size_t) i], everySample[(size_t) (4 * i)]) << "host sample " << i;
}

TEST (OutputResamplerTest, APullDropsThePassedSamplesAndKeepsTheRestAtTheFront)
{
    struct Case
    {
        double ratio;
        int pushed, pulled;
        int remaining;
        double carriedFraction;
    };

    const Case cases[] = {
        { 4.0, 2049, 512, 1, 0.0 },                       // 48000 Hz, first call
        { 4.35374149659864, 2230, 512, 1, 0.1156462585 }, // 44100 Hz, first call
        { 1.0, 100, 100, 0, 0.0 },                        // 192000 Hz
        { 1.5, 10, 3, 6, 0.5 },                           // position 4.5 after the pull
        { 0.5, 10, 7, 7, 0.5 },                           // a host faster than the engine
        { 2.0, 0, 0, 0, 0.0 },                            // nothing in, nothing out
    };

    const auto input = noise (2300);
    const auto reference = filtered (input, 2299);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "ratio " << c.ratio << ", pull " << c.pulled);

        OutputResampler resampler;
        resampler.pushSamples (input.data(), c.pushed);
        pull (resampler, c.ratio, c.pulled);

        ASSERT_EQ (resampler.numBuffered, c.remaining);

        // The next read starts at the carried fraction between the first two kept samples
        // (a single kept sample has no partner yet and is read as it is).
        const int consumed = c.pushed - c.remaining;
        if (c.remaining >= 2)
        {
            const auto f = (float) c.carriedFraction;
            const float expected = (1.0f - f) * reference[(size_t) consumed]
                                   + f * reference[(size_t) consumed + 1];
            EXPECT_NEAR (pull (resampler, 1.0, 1)[0], expected, 1.0e-6f);
        }
        else if (c.remaining == 1)
        {
            EXPECT_EQ (pull (resampler, 1.0, 1)[0], reference[(size_t) consumed]);
        }
    }
}

TEST (OutputResamplerTest, APushOfNothingChangesNothing)
{
    const auto input = noise (300);
    const auto expected = filtered (input, 299);

    OutputResampler resampler;
    resampler.pushSamples (input.data(), 150);
    EXPECT_EQ (resampler.pushSamples (input.data(), 0), 0);
    EXPECT_EQ (resampler.numBuffered, 150);
    resampler.pushSamples (input.data() + 150, 150);

    EXPECT_EQ (pull (resampler, 1.0, 299), expected);
}

TEST (OutputResamplerTest, BlocksPulledAcrossManyCallsFollowAFilteredRampExactlyInTime)
{
    // A ramp comes out of the symmetric filter as the ramp scaled by the taps' sum and delayed
    // by 42 samples, and linear interpolation reads a ramp exactly: host sample t must lie on
    // 0.9573169 * slope * (t * ratio - 42), however the blocks fall and the fractions carry.
    struct Case
    {
        double hostRate;
        int blockSize;
    };

    const Case cases[] = { { 48000.0, 512 }, { 44100.0, 512 }, { 96000.0, 333 }, { 44100.0, 7 } };
    const float slope = 1.0e-4f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.hostRate << " Hz, blocks of " << c.blockSize);

        const double ratio = 192000.0 / c.hostRate;
        const auto input = ramp (40000, slope);
        OutputResampler resampler;
        std::vector<float> block ((size_t) c.blockSize);
        int fed = 0;
        long long hostSample = 0;

        while (hostSample * ratio < 30000.0)
        {
            const int need = (int) (c.blockSize * ratio + 1.0) - resampler.numBuffered;
            if (need > 0)
                fed += resampler.pushSamples (input.data() + fed, need);

            resampler.pullSamples (ratio, c.blockSize, block.data());
            ASSERT_LE (resampler.numBuffered, 2);

            for (int i = 0; i < c.blockSize; ++i, ++hostSample)
            {
                const double time = (double) hostSample * ratio;
                if (time >= 84.0)
                    ASSERT_NEAR (block[(size_t) i], 0.9573169 * slope * (time - 42.0), 2.0e-5)
                        << "host sample " << hostSample;
            }
        }
    }
}

TEST (OutputResamplerTest, APushTakesNoMoreThanTheFreeRoomAndSaysHowMuchItTook)
{
    const auto input = noise (40000);
    OutputResampler resampler;

    EXPECT_EQ (resampler.getMaxPushSamples(), OutputResampler::resamplerBufferSize);
    EXPECT_EQ (resampler.pushSamples (input.data(), 30000), 30000);
    EXPECT_EQ (resampler.getMaxPushSamples(), 2768);
    EXPECT_EQ (resampler.pushSamples (input.data() + 30000, 10000), 2768);
    EXPECT_EQ (resampler.numBuffered, OutputResampler::resamplerBufferSize);
    EXPECT_EQ (resampler.pushSamples (input.data(), 10), 0);

    // The full buffer read to its last sample: the final interpolation has no partner left.
    const auto out = pull (resampler, 1.0, OutputResampler::resamplerBufferSize);
    EXPECT_EQ (resampler.numBuffered, 0);
    EXPECT_EQ (resampler.getMaxPushSamples(), OutputResampler::resamplerBufferSize);
    EXPECT_TRUE (std::isfinite (out.back()));
}

TEST (OutputResamplerTest, APushLongerThanTheHistoryFiltersExactlyAsSmallPushesDo)
{
    const auto input = noise (OutputResampler::resamplerBufferSize);

    OutputResampler whole;
    EXPECT_EQ (whole.pushSamples (input.data(), (int) input.size()), (int) input.size());

    OutputResampler inPieces;
    for (size_t done = 0; done < input.size(); done += 1000)
    {
        const auto piece = std::min<size_t> (1000, input.size() - done);
        inPieces.pushSamples (input.data() + done, (int) piece);
    }

    EXPECT_EQ (pull (whole, 1.0, 32767), pull (inPieces, 1.0, 32767));
}

TEST (OutputResamplerTest, APullPastTheRenderedSamplesGivesSilenceAndEmptiesTheBuffer)
{
    const auto input = noise (20);
    const auto reference = filtered (input, 19);

    OutputResampler resampler;
    resampler.pushSamples (input.data(), 10);
    const auto out = pull (resampler, 4.0, 100);

    EXPECT_EQ (out[0], reference[0]);
    EXPECT_EQ (out[2], reference[8]);
    EXPECT_EQ (out[3], 0.0f); // position 12 lies past the 10 samples
    EXPECT_EQ (out[99], 0.0f);
    EXPECT_EQ (resampler.numBuffered, 0);

    // It recovers at once: the next push is read from its first sample on.
    resampler.pushSamples (input.data() + 10, 10);
    EXPECT_EQ (resampler.numBuffered, 10);
    const std::vector<float> continued (reference.begin() + 10, reference.end());
    EXPECT_EQ (pull (resampler, 1.0, 9), continued);
}

TEST (OutputResamplerTest, TheLastBufferedSampleStandsInForAMissingInterpolationPartner)
{
    const auto input = noise (10);
    const float last = filtered (input, 10)[9];

    OutputResampler resampler;
    resampler.pushSamples (input.data(), 10);
    pull (resampler, 1.0, 9);
    ASSERT_EQ (resampler.numBuffered, 1);

    // The second read, at 0.5, lies between the one kept sample and one not yet rendered.
    EXPECT_EQ (pull (resampler, 0.5, 2), std::vector<float> ({ last, last }));
    EXPECT_EQ (resampler.numBuffered, 0);
}

TEST (OutputResamplerTest, NonsenseRatiosReadNothingOutsideTheBuffer)
{
    const double ratios[] = { -4.0, std::nan (""), 1.0e300, INFINITY };
    const auto input = noise (64);

    for (const double ratio : ratios)
    {
        SCOPED_TRACE (ratio);
        OutputResampler resampler;
        resampler.pushSamples (input.data(), 64);

        pull (resampler, ratio, 16);
        EXPECT_GE (resampler.numBuffered, 0);
        EXPECT_LE (resampler.numBuffered, 64);

        // Still usable afterwards.
        pull (resampler, 1.0, 4);
        EXPECT_GE (resampler.getMaxPushSamples(), 0);
    }
}
