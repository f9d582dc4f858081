// Loudness as the library is balanced by it, against the reference signals of EBU R128.

#include "Loudness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr double pi = 3.141592653589793;

    juce::AudioBuffer<float> sine (double frequency, double amplitude, double phase, double seconds)
    {
        juce::AudioBuffer<float> audio (2, (int) (seconds * sampleRate));

        for (int i = 0; i < audio.getNumSamples(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                audio.setSample (channel, i, (float) (amplitude * std::sin (2.0 * pi * frequency * i / sampleRate + phase)));

        return audio;
    }
}

TEST (Loudness, AStereoSineOfOneKilohertzAtMinus23DbfsIsMinus23Lufs)
{
    // EBU Tech 3341's first test signal.
    const auto measured = measureLoudness (sine (1000.0, std::pow (10.0, -23.0 / 20.0), 0.0, 20.0), sampleRate);
    EXPECT_NEAR (measured.integratedLufs, -23.0, 0.1);
    EXPECT_NEAR (measured.maxMomentaryLufs, -23.0, 0.1);
}

TEST (Loudness, TruePeakFindsThePeakBetweenSamples)
{
    // A quarter of the sample rate, sampled 45 degrees off its peaks: every sample is 3 dB under
    // the sine's peak of -6 dBFS.
    const auto measured = measureLoudness (sine (sampleRate / 4.0, 0.5, 0.25 * pi, 1.0), sampleRate);
    EXPECT_NEAR (measured.truePeakDb, 20.0 * std::log10 (0.5), 0.5);
}

TEST (Loudness, SilenceMeasuresMinus200)
{
    juce::AudioBuffer<float> silence (2, (int) sampleRate);
    silence.clear();
    const auto measured = measureLoudness (silence, sampleRate);
    EXPECT_EQ (measured.integratedLufs, -200.0);
    EXPECT_EQ (measured.maxMomentaryLufs, -200.0);
    EXPECT_EQ (measured.truePeakDb, -200.0);
}
