/*
 * Tests each FxChain stage alone by giving its three biquads identity coefficients, then tests the
 * whole chain. Fold must be a sine and distortion a tanh, each with its own drive law. Rate
 * reduction must hold samples and must pass the signal unchanged at a ratio of one and above.
 * Output must not depend on call lengths or in-place use, and prepare and reset must clear the
 * running state. run feeds a whole vector in one process call, and ramp and noiseSignal give the
 * inputs.
 */
#include "engine/FxChain.h"
#include "engine/ParameterModel.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
    constexpr unsigned noiseSeed = 987654321u;

    /** A chain whose three filters pass every sample through exactly, to look at one stage. */
    FxChain chainWithoutFilters()
    {
        // This chain is never prepared, so it keeps its default rate, which the reset test shows
        // is 48000 Hz.
        FxChain chain;

        for (auto* filter : { &chain.hiPass, &chain.lowShelf, &chain.highShelf })
        {
            // A b0 of 1 with every other coefficient 0 makes each output equal its input.
            filter->b0 = 1.0f;
            filter->b1 = filter->b2 = filter->a1 = filter->a2 = 0.0f;
        }

        return chain;
    }

    std::vector<float> run (FxChain& chain, const std::vector<float>& input)
    {
        std::vector<float> output (input.size());
        chain.process (input.data(), output.data(), (int) input.size());
        return output;
    }

    /** -1 to 1 in even steps, then back: every sample a different level. */
    std::vector<float> ramp (int length)
    {
        std::vector<float> signal ((size_t) length);

        // The step is 2 / (length - 1); for 257 samples that is 1 / 128, exact in float, so the
        // ramp hits -1, 0 and 1 exactly.
        for (int i = 0; i < length; ++i)
            signal[(size_t) i] = -1.0f + 2.0f * (float) i / (float) (length - 1);

        return signal;
    }
}

TEST (FxChain, WithEveryAmountOffIsTheTenHertzHiPassAlone)
{
    // Fold, distortion and rate reduction are off by default, so the output must match a
    // separately built high-pass with Q 0.6 and a 10 Hz cutoff at 192000 Hz.
    FxChain chain;
    chain.prepare (192000);

    BiquadFilter hiPass;
    hiPass.type = BiquadFilter::highPass;
    hiPass.setQ (0.6f);
    hiPass.cutoffHz = 10.0f;
    hiPass.setSampleRate (192000.0f);

    const auto input = noiseSignal (8192, noiseSeed);
    const auto output = run (chain, input);
    float worst = 0.0f;

    for (size_t i = 0; i < input.size(); ++i)
        worst = std::max (worst, std::abs (output[i] - hiPass.processSample (input[i])));

    // The flat shelves add only their rounding.
    EXPECT_LT (worst, 2e-3f);
}

TEST (FxChain, FoldIsTheSineOfTheSignalTimesItsDrive)
{
    struct Case
    {
        float fold, drive;
    };

    // drive = 15 fold^2 + 0.5: 15.5 at full, about 0.5 as soon as the stage is on.
    for (const auto& c : { Case { 1.0f, 15.5f }, Case { 0.5f, 4.25f }, Case { 1.0e-4f, 0.5f } })
    {
        auto chain = chainWithoutFilters();
        chain.fold = c.fold;
        const auto input = ramp (257);
        const auto output = run (chain, input);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (output[i], std::sin (input[i] * c.drive), 1e-6f) << "fold " << c.fold << ", in " << input[i];
    }
}

TEST (FxChain, FoldJustOnHalvesAQuietSignalWhileFoldOffLeavesItAlone)
{
    const auto input = noiseSignal (512, noiseSeed, 0.01f);

    auto off = chainWithoutFilters();
    // With fold at zero the samples come back bit for bit.
    EXPECT_EQ (run (off, input), input);

    auto on = chainWithoutFilters();
    on.fold = 1.0e-6f;
    const auto output = run (on, input);

    // With |x| at most 0.01, sin (0.5 x) differs from 0.5 x by under (0.005)^3 / 6, about 2e-8,
    // well inside the 1e-7 allowed.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (output[i], 0.5f * input[i], 1e-7f); // about -6 dB
}

TEST (FxChain, DistortionIsTanhOfTheSignalTimesItsDrive)
{
    struct Case
    {
        float distort, drive;
    };

    // drive = 15 distort^2 + 1: 16 at full, 1 as soon as the stage is on.
    for (const auto& c : { Case { 1.0f, 16.0f }, Case { 0.5f, 4.75f }, Case { 1.0e-6f, 1.0f } })
    {
        auto chain = chainWithoutFilters();
        chain.distort = c.distort;
        auto input = ramp (257);
        // An input of 10 drives tanh to within 1e-6 of 1 even at the smallest drive of 1.
        input.push_back (10.0f);
        const auto output = run (chain, input);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (output[i], std::tanh (input[i] * c.drive), 1e-6f) << "distort " << c.distort << ", in " << input[i];

        EXPECT_NEAR (output.back(), 1.0f, 1e-6f); // large signals are limited to 1
    }

    auto gentle = chainWithoutFilters();
    gentle.distort = 1.0e-6f;
    // tanh (0.01) is about 0.0099997, within 1e-6 of the input.
    EXPECT_NEAR (run (gentle, { 0.01f })[0], 0.01f, 1e-6f); // small signals pass almost unchanged
}

TEST (FxChain, RateReductionAtHalfHoldsEverySecondSampleForTwo)
{
    auto chain = chainWithoutFilters();
    chain.reduxRatio = 0.5f;

    // The held sample starts at 0 and is taken afresh whenever the phase wraps.
    const std::vector<float> expected { 0.0f, 2.0f, 2.0f, 4.0f, 4.0f, 6.0f };
    // The phase wraps on the 2nd, 4th and 6th inputs, whose values are then held; the first output
    // is still the starting 0.
    EXPECT_EQ (run (chain, { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f }), expected);
}

TEST (FxChain, RateReductionIsOffAtTheVoicesFullRateAndAboveIt)
{
    // FxRedux at its top is 192000 Hz: 4 times a 48000 Hz voice's rate, exactly a 192000 Hz one's.
    const double topRate = convertParameterValue (1.0, 38);
    ASSERT_EQ (topRate, 192000.0);

    for (const int voiceRate : { 48000, 192000 })
    {
        // A 48000 Hz voice gives a ratio of 4 and a 192000 Hz voice gives exactly 1; both must
        // leave every sample as it is.
        const auto ratio = (float) (topRate / voiceRate);
        EXPECT_EQ (ratio, voiceRate == 48000 ? 4.0f : 1.0f);

        auto chain = chainWithoutFilters();
        chain.reduxRatio = ratio;
        const auto input = noiseSignal (64, noiseSeed);

        EXPECT_EQ (run (chain, input), input) << "at " << voiceRate << " Hz";
        // The phase must also stay at 0 at these ratios.
        EXPECT_EQ (chain.reduxPhase, 0.0f);
    }
}

TEST (FxChain, GivesTheSameOutputWhateverTheCallLengthsAndInPlace)
{
    auto makeChain = []
    {
        FxChain chain;
        chain.prepare (192000);
        chain.fold = 0.3f;
        chain.distort = 0.4f;
        chain.reduxRatio = 0.37f;
        chain.hiPass.cutoffHz = 120.0f;
        chain.hiPass.updateCoefficients();
        chain.lowShelf.setGainDb (6.0f);
        chain.lowShelf.updateCoefficients();
        chain.highShelf.setGainDb (-9.0f);
        chain.highShelf.updateCoefficients();
        return chain;
    };

    const auto input = noiseSignal (3000, noiseSeed);

    auto whole = makeChain(); // more than one scratch buffer's worth in a single call
    const auto expected = run (whole, input);

    auto pieces = makeChain();
    std::vector<float> output (input.size());
    size_t start = 0;

    // The pieces total 1597 samples, including one-sample and uneven calls; the remaining 1403 go
    // in one last call.
    for (const size_t length : { 1, 7, 64, 1024, 1, 500 })
    {
        pieces.process (input.data() + start, output.data() + start, (int) length);
        start += length;
    }

    pieces.process (input.data() + start, output.data() + start, (int) (input.size() - start));
    EXPECT_EQ (output, expected);

    auto inPlace = makeChain();
    auto buffer = input;
    inPlace.process (buffer.data(), buffer.data(), (int) buffer.size());
    EXPECT_EQ (buffer, expected);
}

TEST (FxChain, PrepareAndResetClearTheRunningStateButKeepTheHeldSampleAndAmounts)
{
    for (const bool newRate : { true, false })
    {
        auto chain = chainWithoutFilters();
        chain.reduxRatio = 0.25f;
        // At ratio 0.25 the phase wraps on the fourth sample, holding 0.4, and reaches 0.5 after
        // two more samples.
        run (chain, { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f });
        ASSERT_EQ (chain.reduxHeld, 0.4f);
        ASSERT_EQ (chain.reduxPhase, 0.5f);
        // A nonzero y1 shows the filters have running state for prepare or reset to clear.
        ASSERT_NE (chain.highShelf.y1, 0.0f);

        if (newRate)
            chain.prepare (96000);
        else
            chain.reset();

        const int expectedRate = newRate ? 96000 : 48000;
        EXPECT_EQ (chain.sampleRate, expectedRate);
        EXPECT_EQ (chain.reduxPhase, 0.0f);
        EXPECT_EQ (chain.reduxHeld, 0.4f);
        EXPECT_EQ (chain.reduxRatio, 0.25f);

        for (const auto* filter : { &chain.hiPass, &chain.lowShelf, &chain.highShelf })
        {
            // The filters take the new rate on prepare and keep 48000 Hz on reset.
            EXPECT_EQ (filter->getSampleRate(), (float) expectedRate);
            EXPECT_EQ (filter->y1, 0.0f);
        }
    }
}
