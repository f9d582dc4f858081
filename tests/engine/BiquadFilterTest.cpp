#include "engine/BiquadFilter.h"
#include "engine/DrumVoice.h"
#include "engine/ParameterModel.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{
    BiquadFilter makeFilter (int type, float cutoffHz, float q, float gainDb, float sampleRate)
    {
        BiquadFilter f;
        f.type = type;
        f.cutoffHz = cutoffHz;
        f.setQ (q);
        f.setGainDb (gainDb);
        f.setSampleRate (sampleRate);
        return f;
    }

    constexpr unsigned noiseSeed = 12345u;

    /** The filter's gain in dB for a sine at hz (0 Hz: a constant), measured once it has settled. */
    double measuredGainDb (BiquadFilter filter, double hz)
    {
        const double rate = filter.sampleRate;
        const int settle = (int) rate / 2, window = (int) rate;
        double inPower = 0.0, outPower = 0.0;

        for (int i = 0; i < settle + window; ++i)
        {
            const double x = hz == 0.0 ? 1.0 : std::sin (2.0 * pi * hz * i / rate);
            const double y = filter.processSample ((float) x);

            if (i >= settle)
            {
                inPower += x * x;
                outPower += y * y;
            }
        }

        return 10.0 * std::log10 (outPower / inPower);
    }

    void expectSameCoefficients (const BiquadFilter& actual, const BiquadFilter& expected)
    {
        EXPECT_EQ (actual.b0, expected.b0);
        EXPECT_EQ (actual.b1, expected.b1);
        EXPECT_EQ (actual.b2, expected.b2);
        EXPECT_EQ (actual.a1, expected.a1);
        EXPECT_EQ (actual.a2, expected.a2);
    }

    const char* typeName (int type)
    {
        static const char* names[] = { "onePoleLowPass", "onePoleHighPass", "lowPass", "highPass", "bandPass",
                                       "notch", "peak", "lowShelf", "highShelf" };
        return type >= 0 && type <= 8 ? names[type] : "?";
    }
}

TEST (BiquadFilter, MeasuredResponsesMatchEachTypesShape)
{
    struct Case
    {
        int type;
        float cutoff, q, gainDb;
        double hz, expectedDb, toleranceDb;
    };

    const Case cases[] = {
        { BiquadFilter::onePoleLowPass, 1000.0f, 0.707f, 0.0f, 0.0, 0.0, 0.01 },
        { BiquadFilter::onePoleLowPass, 1000.0f, 0.707f, 0.0f, 10000.0, -19.0, 2.0 },
        { BiquadFilter::onePoleHighPass, 1000.0f, 0.707f, 0.0f, 15000.0, 0.0, 1.0 },
        { BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f, 0.0, 0.0, 0.01 },
        { BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f, 1000.0, -3.01, 0.05 },
        { BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f, 10000.0, -43.0, 3.0 },
        { BiquadFilter::lowPass, 1000.0f, 4.0f, 0.0f, 1000.0, 12.04, 0.05 }, // resonance: Q in dB
        { BiquadFilter::highPass, 1000.0f, 0.707f, 0.0f, 100.0, -40.0, 0.5 },
        { BiquadFilter::highPass, 1000.0f, 0.707f, 0.0f, 1000.0, -3.01, 0.05 },
        { BiquadFilter::highPass, 1000.0f, 0.707f, 0.0f, 12000.0, 0.0, 0.05 },
        { BiquadFilter::bandPass, 1000.0f, 2.0f, 0.0f, 1000.0, 0.0, 0.05 },
        { BiquadFilter::bandPass, 1000.0f, 2.0f, 0.0f, 100.0, -26.0, 0.5 },
        { BiquadFilter::notch, 1000.0f, 2.0f, 0.0f, 100.0, 0.0, 0.05 },
        { BiquadFilter::peak, 1000.0f, 1.0f, 6.0f, 1000.0, 6.0, 0.05 },
        { BiquadFilter::peak, 1000.0f, 1.0f, -6.0f, 1000.0, -6.0, 0.05 },
        { BiquadFilter::peak, 1000.0f, 1.0f, 6.0f, 20.0, 0.0, 0.05 },
        { BiquadFilter::lowShelf, 200.0f, 0.707f, 6.0f, 10.0, 6.0, 0.05 },
        { BiquadFilter::lowShelf, 200.0f, 0.707f, 6.0f, 10000.0, 0.0, 0.05 },
        { BiquadFilter::lowShelf, 200.0f, 0.707f, -12.0f, 0.0, -12.0, 0.05 },
        { BiquadFilter::highShelf, 2000.0f, 0.707f, -6.0f, 20000.0, -6.0, 0.2 },
        { BiquadFilter::highShelf, 2000.0f, 0.707f, -6.0f, 50.0, 0.0, 0.05 },
        { BiquadFilter::highShelf, 2000.0f, 0.707f, 12.0f, 20000.0, 12.0, 0.2 },
    };

    for (const auto& c : cases)
    {
        const auto filter = makeFilter (c.type, c.cutoff, c.q, c.gainDb, 48000.0f);
        const double measured = measuredGainDb (filter, c.hz);

        EXPECT_NEAR (measured, c.expectedDb, c.toleranceDb)
            << typeName (c.type) << " at " << c.cutoff << " Hz, " << c.gainDb << " dB, measured at " << c.hz << " Hz";
        EXPECT_NEAR (20.0 * std::log10 (filter.getMagnitude ((float) c.hz)), measured, c.hz == 0.0 ? 1e-3 : 0.02)
            << typeName (c.type) << ": the computed magnitude matches the measured one at " << c.hz << " Hz";
    }
}

TEST (BiquadFilter, StopBandsRejectDeeply)
{
    struct Case
    {
        int type;
        float cutoff, q;
        double hz, maxDb;
    };

    const Case cases[] = {
        { BiquadFilter::onePoleHighPass, 1000.0f, 0.707f, 0.0, -100.0 },
        { BiquadFilter::highPass, 1000.0f, 0.707f, 0.0, -100.0 },
        { BiquadFilter::bandPass, 1000.0f, 2.0f, 0.0, -100.0 },
        { BiquadFilter::notch, 1000.0f, 2.0f, 1000.0, -60.0 },
        { BiquadFilter::lowPass, 1000.0f, 0.707f, 23000.0, -60.0 },
    };

    for (const auto& c : cases)
        EXPECT_LT (measuredGainDb (makeFilter (c.type, c.cutoff, c.q, 0.0f, 48000.0f), c.hz), c.maxDb)
            << typeName (c.type) << " at " << c.hz << " Hz";
}

TEST (BiquadFilter, PeakAndShelvesAtZeroDecibelsHavePassThroughCoefficients)
{
    // The shelves' numerator and denominator are the same float polynomial at 0 dB, so the
    // design is exactly b0 = 1, b1 = a1, b2 = a2. The peak forms its gain term as (A / Q) * K and
    // its damping as K / Q; at A = 1 these round alike for most settings but may differ by one
    // step, so its pass-through holds to the last place only.
    for (const int type : { BiquadFilter::peak, BiquadFilter::lowShelf, BiquadFilter::highShelf })
    {
        const auto tolerance = type == BiquadFilter::peak ? 2.0f * std::numeric_limits<float>::epsilon() : 0.0f;

        for (const float cutoff : { 10.0f, 90.0f, 1234.5f, 4000.0f, 15000.0f })
        {
            for (const float q : { 0.1f, 0.707f, 3.3f })
            {
                for (const float rate : { 48000.0f, 192000.0f })
                {
                    const auto filter = makeFilter (type, cutoff, q, 0.0f, rate);
                    const auto where = std::string (typeName (type)) + " " + std::to_string (cutoff) + " Hz, Q " + std::to_string (q) + ", " + std::to_string (rate);

                    EXPECT_NEAR (filter.b0, 1.0f, tolerance) << where;
                    EXPECT_EQ (filter.b1, filter.a1) << where;
                    EXPECT_NEAR (filter.b2, filter.a2, tolerance) << where;
                }
            }
        }
    }
}

TEST (BiquadFilter, PeakAndShelvesAtZeroDecibelsPassTheSignalUnchanged)
{
    // The recursion still rounds its partial sums, and poles near z = 1 (a low cutoff against the
    // rate) amplify that rounding: these settings keep it below -100 dB.
    const auto input = noiseSignal (4096, noiseSeed);

    for (const int type : { BiquadFilter::peak, BiquadFilter::lowShelf, BiquadFilter::highShelf })
    {
        for (const float cutoff : { 1234.5f, 4000.0f, 15000.0f })
        {
            auto filter = makeFilter (type, cutoff, 0.707f, 0.0f, 48000.0f);
            float worst = 0.0f;

            for (const float x : input)
                worst = std::max (worst, std::abs (filter.processSample (x) - x));

            EXPECT_LT (worst, 1e-5f) << typeName (type) << " " << cutoff << " Hz";
        }
    }
}

TEST (BiquadFilter, CutUndoesTheSameBoostInSeries)
{
    const auto input = noiseSignal (8192, noiseSeed);

    for (const int type : { BiquadFilter::peak, BiquadFilter::lowShelf, BiquadFilter::highShelf })
    {
        for (const float gain : { 3.0f, 12.0f, 24.0f })
        {
            auto boost = makeFilter (type, 700.0f, 1.4f, gain, 48000.0f);
            auto cut = makeFilter (type, 700.0f, 1.4f, -gain, 48000.0f);
            float worst = 0.0f;

            for (const float x : input)
                worst = std::max (worst, std::abs (cut.processSample (boost.processSample (x)) - x));

            EXPECT_LT (worst, 1e-4f) << typeName (type) << " +/-" << gain << " dB";
        }
    }
}

TEST (BiquadFilter, ShelvesIgnoreQ)
{
    for (const int type : { BiquadFilter::lowShelf, BiquadFilter::highShelf })
    {
        const auto narrow = makeFilter (type, 500.0f, 10.0f, 9.0f, 48000.0f);
        const auto wide = makeFilter (type, 500.0f, 0.1f, 9.0f, 48000.0f);

        SCOPED_TRACE (typeName (type));
        expectSameCoefficients (narrow, wide);
    }
}

TEST (BiquadFilter, OnePoleHighPassInvertsPolarity)
{
    auto filter = makeFilter (BiquadFilter::onePoleHighPass, 1000.0f, 0.707f, 0.0f, 48000.0f);

    // y = p * (y1 - x + x1) with the pole p = exp (-2 pi 1000 / 48000) = 0.8773058: a step up
    // answers with a step down that decays away.
    EXPECT_NEAR (filter.processSample (1.0f), -0.8773058f, 1e-6f);
    EXPECT_NEAR (filter.processSample (1.0f), -0.7696654f, 1e-6f);
}

TEST (BiquadFilter, GainAndQSettersClampWithoutRedesigning)
{
    BiquadFilter filter;

    filter.setGainDb (100.0f);
    EXPECT_EQ (filter.getGainDb(), 60.0f);
    EXPECT_FLOAT_EQ (filter.getLinearGain(), 1000.0f);

    filter.setGainDb (-100.0f);
    EXPECT_EQ (filter.getGainDb(), -60.0f);
    EXPECT_FLOAT_EQ (filter.getLinearGain(), 0.001f);

    filter.setLinearGain (1.0e6f);
    EXPECT_EQ (filter.getLinearGain(), 1000.0f);
    EXPECT_FLOAT_EQ (filter.getGainDb(), 60.0f);

    filter.setQ (0.0f);
    EXPECT_EQ (filter.getQ(), 0.001f);

    auto shelf = makeFilter (BiquadFilter::lowShelf, 200.0f, 0.707f, 6.0f, 48000.0f);
    const auto before = shelf;
    shelf.setGainDb (-12.0f);
    shelf.setQ (5.0f);
    shelf.cutoffHz = 3000.0f;

    EXPECT_EQ (shelf.processSample (0.5f), BiquadFilter (before).processSample (0.5f));
}

TEST (BiquadFilter, UnknownTypeKeepsThePreviousResponse)
{
    auto filter = makeFilter (BiquadFilter::lowPass, 800.0f, 0.707f, 0.0f, 48000.0f);
    const auto before = filter;

    filter.type = 9;
    filter.cutoffHz = 5000.0f;
    filter.updateCoefficients();

    expectSameCoefficients (filter, before);
}

TEST (BiquadFilter, BlockProcessingMatchesSampleBySampleInPlaceOrNot)
{
    const auto input = noiseSignal (1000, noiseSeed);

    for (int type = 0; type <= 8; ++type)
    {
        auto single = makeFilter (type, 2500.0f, 1.2f, 7.5f, 48000.0f);
        auto separate = single;
        auto inPlace = single;

        std::vector<float> out (input.size()), buffer = input;
        separate.process (input.data(), out.data(), 600); // two calls: the history carries over
        separate.process (input.data() + 600, out.data() + 600, 400);
        inPlace.process (buffer.data(), buffer.data(), (int) buffer.size());

        for (size_t i = 0; i < input.size(); ++i)
        {
            const float expected = single.processSample (input[i]);
            ASSERT_EQ (out[i], expected) << typeName (type) << ", sample " << i;
            ASSERT_EQ (buffer[i], expected) << typeName (type) << ", sample " << i;
        }
    }
}

TEST (BiquadFilter, SampleRateChangeClearsTheHistoryAndRedesigns)
{
    auto filter = makeFilter (BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f, 48000.0f);
    filter.processSample (1.0f);
    filter.setSampleRate (96000.0f);

    EXPECT_EQ (filter.x1, 0.0f);
    EXPECT_EQ (filter.y1, 0.0f);
    EXPECT_NEAR (measuredGainDb (filter, 1000.0), -3.01, 0.05);
}

namespace
{
    /** The largest pole magnitude of z^2 + a1 z + a2, from its roots in double precision. */
    double poleRadius (const BiquadFilter& filter)
    {
        const double a1 = filter.a1, a2 = filter.a2;
        const double discriminant = a1 * a1 - 4.0 * a2;

        if (discriminant < 0.0)
            return std::sqrt (a2); // a complex pair: |p|^2 = a2

        const double root = std::sqrt (discriminant);
        return std::max (std::abs (-a1 + root), std::abs (-a1 - root)) / 2.0;
    }
}

TEST (BiquadFilter, EveryFilterAVoiceOwnsKeepsItsPolesInsideTheUnitCircle)
{
    // Each filter of a voice prepared for a rate, designed as the voice designs it: through the
    // voice's parameter for every value of its grid, and for the swept tone filters at every
    // cutoff the voice can ask for (the lowest pitch's 8.18 Hz * 1.5 + 80 up to 18500, and 5 %
    // above for the second). At 192 kHz the single-precision designs of a hi-pass near 10 Hz, and
    // at low rates the designs of cutoffs at or above half the rate, used to put a pole on or
    // beyond the unit circle.
    struct Usage
    {
        const char* name;
        BiquadFilter& (*of) (DrumVoice&);
        int parameter; // the parameter that designs it, or -1
    };

    const Usage usages[] = {
        { "effects hi-pass", [] (DrumVoice& v) -> BiquadFilter& { return v.fx.hiPass; }, 39 },
        { "low shelf", [] (DrumVoice& v) -> BiquadFilter& { return v.fx.lowShelf; }, 40 },
        { "high shelf", [] (DrumVoice& v) -> BiquadFilter& { return v.fx.highShelf; }, 41 },
        { "delay low-pass", [] (DrumVoice& v) -> BiquadFilter& { return v.delay.lowPassL; }, 45 },
        { "LFO smoother", [] (DrumVoice& v) -> BiquadFilter& { return v.lfoSmoother; }, -1 },
        { "output filter", [] (DrumVoice& v) -> BiquadFilter& { return v.outputFilter; }, -1 },
        { "tone filter 1", [] (DrumVoice& v) -> BiquadFilter& { return v.toneFilter1; }, -1 },
        { "tone filter 2", [] (DrumVoice& v) -> BiquadFilter& { return v.toneFilter2; }, -1 },
    };

    const int rates[] = { 8000, 22050, 44100, 48000, 96000, 192000, 384000 };

    for (const int rate : rates)
    {
        DrumVoice voice (1);
        voice.prepare (rate);

        for (const auto& usage : usages)
        {
            SCOPED_TRACE (std::string (usage.name) + " at " + std::to_string (rate) + " Hz");
            auto& filter = usage.of (voice);
            int unstable = 0;

            if (usage.parameter >= 0)
            {
                for (int step = 0; step <= 10000; ++step)
                {
                    voice.setParameter (usage.parameter, step * 0.0001);
                    unstable += ! (poleRadius (filter) < 1.0);
                }
            }
            else if (&filter != &voice.toneFilter1 && &filter != &voice.toneFilter2)
            {
                unstable += ! (poleRadius (filter) < 1.0);
            }
            else
            {
                // The swept designs the voice makes for each sample.
                const double lowest = 8.18 * 1.5 + 80.0, highest = 18500.0 * 1.05;
                auto designed = filter;

                for (int step = 0; step <= 20000; ++step)
                {
                    const auto cutoff = (float) (lowest * std::pow (highest / lowest, step / 20000.0));
                    float b0, a1, a2, pole;

                    if (filter.type == BiquadFilter::onePoleLowPass)
                    {
                        filter.designOnePoleLowPasses (&cutoff, &pole, 1);
                        designed.setCoefficients (1.0f - pole, 0.0f, 0.0f, -pole, 0.0f);
                    }
                    else
                    {
                        filter.designLowPasses (&cutoff, &b0, &a1, &a2, 1);
                        designed.setCoefficients (b0, 2.0f * b0, b0, a1, a2);
                    }

                    unstable += ! (poleRadius (designed) < 1.0);
                }
            }

            EXPECT_EQ (unstable, 0);
        }
    }
}

TEST (BiquadFilter, AHiPassRedesignedForStabilityKeepsItsResponse)
{
    // Near 10 Hz at 192 kHz the terms that set a hi-pass's corner drown in single-precision
    // rounding; redesigned in double it still blocks DC exactly and passes the band above.
    for (const float cutoff : { 10.0078f, 10.3921f, 12.5f, 20.0f })
    {
        SCOPED_TRACE (cutoff);
        const auto filter = makeFilter (BiquadFilter::highPass, cutoff, 0.6f, 0.0f, 192000.0f);

        EXPECT_LT (poleRadius (filter), 0.99995);
        EXPECT_EQ (filter.b0 + filter.b1 + filter.b2, 0.0f) << "no DC gets through";
        EXPECT_NEAR (filter.getMagnitude (1000.0f), 1.0f, 1.0e-3f);
        EXPECT_NEAR (filter.getMagnitude (cutoff), 0.6f, 0.05f) << "Q at the corner";
    }
}
