// How repeated hits are judged, on made-up renders whose answer is known: a later hit that starts
// with a step where the first started from rest.

#include "RepeatedHits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr double pi = 3.141592653589793;

    /** Two hits of a decaying 80 Hz tone, at 0 and 0.5 s; the second starts at startPhase. */
    juce::AudioBuffer<float> twoHits (double startPhase)
    {
        juce::AudioBuffer<float> audio (2, (int) sampleRate);

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto second = i >= audio.getNumSamples() / 2;
            const auto t = (second ? i - audio.getNumSamples() / 2 : i) / sampleRate;
            const auto value = (float) (0.5 * std::sin (2.0 * pi * 80.0 * t + (second ? startPhase : 0.0)) * std::pow (10.0, -3.0 * t / 0.3));
            audio.setSample (0, i, value);
            audio.setSample (1, i, value);
        }

        return audio;
    }

    const std::vector<PresetRenderer::Hit> hits { { 0.0, 127 }, { 0.5, 127 } };
}

TEST (RepeatedHits, ALaterHitStartingWithAStepStandsOutAndOneStartingFromRestDoesNot)
{
    const auto fromRest = RepeatedHits::measure (twoHits (0.0), sampleRate, hits);
    EXPECT_LT (fromRest.stepRiseDb(), 1.0);

    // Starting at the top of its cycle, the second hit jumps from silence to full level at once.
    const auto stepped = RepeatedHits::measure (twoHits (0.5 * pi), sampleRate, hits);
    EXPECT_GT (stepped.stepRiseDb(), 20.0);
    EXPECT_EQ (stepped.worstHit, 1);
    EXPECT_NEAR (stepped.worstStep, 0.5, 0.01);
    EXPECT_NEAR (stepped.peakDb, 20.0 * std::log10 (0.5), 0.05);
}
