#include "engine/InstructionSet.h"
#include "engine/OutputResampler.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Noise whose magnitude also jumps over a wide range, so that summing the products in any
// other order than the filter's own would round differently somewhere.
std::vector<float> wideNoise (int count)
{
    auto samples = noise (count);
    unsigned int state = 987654321u;

    for (auto& s : samples)
    {
        state = state * 1664525u + 1013904223u;
        s = std::ldexp (s, (int) (state >> 27) - 24); // scaled by 2^-24 to 2^7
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
    const auto out = filtered (impulseAt (100, 0), 99);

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

TEST (OutputResamplerTest, SaysHowManySamplesAPullWillReadWithTheCarriedFractionIncluded)
{
    // A pull reads up to the sample after the integer part of its last position. Below a ratio
    // of 2 that can be two samples more than the count times the ratio, once the position
    // carries a fraction from the pull before.
    struct Case
    {
        double carriedRatio; // one earlier pull of one sample leaves this fraction, or 0
        double ratio;
        int count, expected;
    };

    const Case cases[] = {
        { 0.0, 4.0, 16, 62 },      // positions 0, 4, ... 60
        { 0.0, 1.5, 3, 5 },        // 0, 1.5, 3
        { 0.5, 0.5, 1, 2 },        // 0.5: between the first two
        { 0.5, 1.7, 2, 4 },        // 0.5, 2.2
        { 0.75, 1.0 / 0.91875, 64, 71 }, // 176.4 kHz: 0.75 + 63 * 1.0884... = 69.32
        { 0.0, 2.0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.ratio) + " x " + std::to_string (c.count));
        OutputResampler resampler;
        const auto input = noise (8);
        resampler.pushSamples (input.data(), 8);

        if (c.carriedRatio > 0.0)
            pull (resampler, c.carriedRatio, 1);

        EXPECT_EQ (resampler.samplesReadByPull (c.ratio, c.count), c.expected);
    }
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

namespace
{
// The resampler written the plain way, straight from its formula: the whole input is kept and
// every filtered sample is summed afresh over the 85 taps in order, inputs before the first
// counting as zeros; the read position is rebased on the first unread sample after every pull.
// Each product is rounded on its own (through a volatile, which no compiler fuses with the
// addition that follows), so the model holds whatever instruction set the build enables.
class DirectResampler
{
public:
    void push (const float* src, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            input.push_back (src[i]);
            const auto newest = (int) input.size() - 1;
            float y = 0.0f;

            for (int k = 0; k < 85; ++k)
            {
                const auto tap = (float) expectedFirstHalf[k <= 42 ? k : 84 - k];
                const float x = newest - k >= 0 ? input[(size_t) (newest - k)] : 0.0f;
                const volatile float product = tap * x;
                y += product;
            }

            filteredSamples.push_back (y);
        }
    }

    void pull (double ratio, int count, float* dst)
    {
        for (int i = 0; i < count; ++i)
        {
            if (position < (double) numBuffered())
            {
                const auto j = (int) position;
                const auto f = (float) (position - j);
                const float* const read = filteredSamples.data() + firstUnread;
                const float current = read[j];
                const float next = j + 1 < numBuffered() ? read[j + 1] : current;
                const volatile float fromCurrent = (1.0f - f) * current;
                const volatile float fromNext = f * next;
                dst[i] = fromCurrent + fromNext;
            }
            else
            {
                dst[i] = 0.0f;
            }

            position += ratio;
        }

        const auto whole = (int) position;
        firstUnread += std::min (whole, numBuffered());
        position -= whole;
    }

    int numBuffered() const { return (int) filteredSamples.size() - firstUnread; }

private:
    std::vector<float> input, filteredSamples;
    int firstUnread = 0;
    double position = 0.0;
};

struct LongRun
{
    const char* name;
    std::vector<float> (*makeSignal)();
    double ratio;
    std::vector<int> hostBlocks; // used in turn, over and over
    std::uint64_t recordedBits;  // FNV-1a of every host sample's bit pattern
};

const std::vector<int> mixedBlocks { 1, 2, 3, 5, 8, 13, 21, 64, 127, 1000, 31, 4 };

const LongRun longRuns[] = {
    { "noise at 44100 Hz", [] { return wideNoise (60000); },
      192000.0 / 44100.0, { 512 }, 0x6b0843bf2e183fa0ull },
    { "noise at 48000 Hz", [] { return wideNoise (60000); },
      4.0, { 512 }, 0x6c9c82c03d699969ull },
    { "noise at 96000 Hz", [] { return wideNoise (60000); },
      2.0, { 333 }, 0x37c515513798da5aull },
    { "noise at 192000 Hz", [] { return wideNoise (30000); },
      1.0, { 7 }, 0x0d7bc017e5b5dc95ull },
    { "noise at 176400 Hz", [] { return wideNoise (30000); },
      192000.0 / 176400.0, mixedBlocks, 0xb9bff487e21acec2ull },
    { "noise in mixed blocks at 44100 Hz", [] { return wideNoise (40000); },
      192000.0 / 44100.0, mixedBlocks, 0xd9b69f2b70f0af1dull },
    { "an impulse at 44100 Hz", [] { return impulseAt (20000, 1001); },
      192000.0 / 44100.0, mixedBlocks, 0x117db4a2034b13b4ull },
    { "an impulse at 192000 Hz", [] { return impulseAt (20000, 2047); },
      1.0, { 64 }, 0xe0cb571f3757fb3cull },
    { "pushes of the whole buffer", [] { return wideNoise (70000); },
      1.0, { 32767 }, 0xaf3d3495067cce38ull },
    { "pushes of 30478 samples", [] { return wideNoise (70000); },
      192000.0 / 44100.0, { 7000 }, 0x22ab4f3435ba0e8cull },
};

// Plays the signal through both resamplers as the audio callback does: before each host block,
// just enough internal samples are pushed to cover it. Stops where the signal runs out.
void playAlongside (const LongRun& run, OutputResampler& resampler, DirectResampler* direct,
                    std::vector<float>& hostSamples)
{
    const auto signal = run.makeSignal();
    std::vector<float> block, directBlock;
    size_t fed = 0;

    for (size_t b = 0;; ++b)
    {
        const auto blockSize = run.hostBlocks[b % run.hostBlocks.size()];
        const auto need = std::max (0, (int) (blockSize * run.ratio + 1.0) - resampler.numBuffered);

        if (fed + (size_t) need > signal.size())
            return;

        ASSERT_EQ (resampler.pushSamples (signal.data() + fed, need), need);
        block.resize ((size_t) blockSize);
        resampler.pullSamples (run.ratio, blockSize, block.data());

        if (direct != nullptr)
        {
            direct->push (signal.data() + fed, need);
            directBlock.resize ((size_t) blockSize);
            direct->pull (run.ratio, blockSize, directBlock.data());

            for (size_t i = 0; i < block.size(); ++i)
                ASSERT_EQ (std::memcmp (&block[i], &directBlock[i], sizeof (float)), 0)
                    << "host sample " << hostSamples.size() + i << ": " << block[i]
                    << " instead of " << directBlock[i];

            ASSERT_EQ (resampler.numBuffered, direct->numBuffered());
        }

        fed += (size_t) need;
        hostSamples.insert (hostSamples.end(), block.begin(), block.end());
    }
}
} // namespace

TEST (OutputResamplerTest, LongRunsAtEveryRatioMatchTheDirectFormulaBitForBit)
{
    for (const auto level : levelsToTest())
    {
        const ScopedInstructionSet limited (level);

        for (const auto& run : longRuns)
        {
            SCOPED_TRACE (testing::Message() << run.name << ", " << levelName (level));
            OutputResampler resampler;
            DirectResampler direct;
            std::vector<float> hostSamples;

            playAlongside (run, resampler, &direct, hostSamples);
            ASSERT_GT (hostSamples.size(), 1000u);
        }
    }
}

TEST (OutputResamplerTest, PushesOfEveryLengthUpToSixGroupsMatchTheDirectFormulaBitForBit)
{
    // Host blocks of 1 to 200 samples at ratio 1 push as many samples each: whole groups of 32,
    // groups with a padded rest, pushes shorter and longer than the part that reads history.
    LongRun run { "pushes of 2 to 200 samples", [] { return wideNoise (21000); }, 1.0, {}, 0 };

    for (int blockSize = 1; blockSize <= 200; ++blockSize)
        run.hostBlocks.push_back (blockSize);

    for (const auto level : levelsToTest())
    {
        SCOPED_TRACE (levelName (level));
        const ScopedInstructionSet limited (level);
        OutputResampler resampler;
        DirectResampler direct;
        std::vector<float> hostSamples;

        playAlongside (run, resampler, &direct, hostSamples);
        ASSERT_GT (hostSamples.size(), 20000u);
    }
}

#if defined(__x86_64__) || defined(_M_X64)
// Recorded from the filter that summed one output sample at a time, before it summed several side
// by side. They pin the output itself, should the direct model above ever change with it.
// (Only x86-64 promises them: elsewhere a compiler may fuse multiply and add by default.)
TEST (OutputResamplerTest, LongRunsKeepTheirRecordedOutputBits)
{
    for (const auto level : levelsToTest())
    {
        const ScopedInstructionSet limited (level);

        for (const auto& run : longRuns)
        {
            SCOPED_TRACE (testing::Message() << run.name << ", " << levelName (level));
            OutputResampler resampler;
            std::vector<float> hostSamples;

            playAlongside (run, resampler, nullptr, hostSamples);
            const auto bits = bitHash (hostSamples);
            EXPECT_EQ (bits, run.recordedBits) << "now 0x" << std::hex << bits;
        }
    }
}
#endif
