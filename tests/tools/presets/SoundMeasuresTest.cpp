// The measures the library is judged by, on small made-up sounds whose answer is known.

#include "SoundMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr double pi = 3.141592653589793;

    /** One second of a sound given sample by sample (time in seconds), the same on both channels. */
    juce::AudioBuffer<float> soundOf (const std::function<double (double seconds)>& sample)
    {
        juce::AudioBuffer<float> audio (2, (int) sampleRate);

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto value = (float) sample (i / sampleRate);
            audio.setSample (0, i, value);
            audio.setSample (1, i, value);
        }

        return audio;
    }

    /** White noise, the same second of it wherever it is used: sounds made of it differ only
        where the test makes them differ. */
    double white (double seconds)
    {
        static const auto samples = []
        {
            juce::Random random (20);
            std::vector<double> values ((size_t) sampleRate + 1);

            for (auto& value : values)
                value = random.nextDouble() * 2.0 - 1.0;

            return values;
        }();

        return samples[std::min (samples.size() - 1, (size_t) std::lround (seconds * sampleRate))];
    }

    /** A level falling by 60 dB in decaySeconds from the start. */
    double decaying (double seconds, double decaySeconds) { return std::pow (10.0, -3.0 * seconds / decaySeconds); }

    /** A burst of 5 ms starting at start seconds. */
    bool inBurst (double seconds, double start) { return seconds >= start && seconds < start + 0.005; }
}

TEST (SoundMeasures, BurstsCountTheQuickOnsetsOfANoise)
{
    const std::tuple<const char*, std::function<double (double)>, int> cases[] = {
        { "a noise that only decays", [] (double t) { return white (t) * decaying (t, 0.2); }, 1 },
        { "three bursts 10 ms apart (a clap)",
          [] (double t) { return white (t) * (inBurst (t, 0.0) || inBurst (t, 0.01) || inBurst (t, 0.02) ? 1.0 : 0.0); }, 3 },
        { "a burst and its echo 30 ms later",
          [] (double t) { return white (t) * (inBurst (t, 0.0) ? 1.0 : inBurst (t, 0.03) ? 0.5 : 0.0); }, 2 },
    };

    for (const auto& [name, sound, bursts] : cases)
        EXPECT_EQ (measureSound (soundOf (sound), sampleRate).burstCount, bursts) << name;
}

TEST (SoundMeasures, CrackIsThePowerAboveTwoKilohertz)
{

    // White noise spreads its power evenly up to 22.05 kHz, so 20.05 kHz of it lie above 2 kHz.
    EXPECT_NEAR (measureSound (soundOf ([] (double t) { return white (t) * decaying (t, 0.3); }), sampleRate).crackDb,
                 10.0 * std::log10 (20050.0 / 22050.0), 0.5);
    EXPECT_LT (measureSound (soundOf ([] (double t) { return std::sin (2.0 * pi * 200.0 * t) * decaying (t, 0.3); }), sampleRate).crackDb,
               -60.0);
}

TEST (SoundMeasures, TransientIsTheClickAboveOneKilohertzAtTheOnset)
{
    const auto body = [] (double t) { return 0.8 * std::sin (2.0 * pi * 60.0 * t) * decaying (t, 0.4); };
    const auto plain = measureSound (soundOf (body), sampleRate);
    const auto clicked = measureSound (soundOf ([body] (double t) { return body (t) + (t < 0.003 ? 0.5 * white (t) : 0.0); }), sampleRate);

    EXPECT_LT (plain.transientDb, -45.0);
    EXPECT_GT (clicked.transientDb, -25.0);
}

TEST (SoundMeasures, DistancesHearToneColourAndShapeButNotLevel)
{
    const auto snare = [] (double t) { return white (t) * decaying (t, 0.2); };
    const auto reference = measureSound (soundOf (snare), sampleRate);

    const auto quieter = measureSound (soundOf ([snare] (double t) { return 0.25 * snare (t); }), sampleRate);
    EXPECT_LT (spectrumDistanceDb (reference, quieter), 0.1);
    EXPECT_LT (envelopeDistanceDb (reference, quieter), 0.1);

    const auto longer = measureSound (soundOf ([] (double t) { return white (t) * decaying (t, 0.4); }), sampleRate);
    EXPECT_GE (envelopeDistanceDb (reference, longer), 3.0);

    // The same noise with a tone added that carries most of the power: another colour.
    const auto toned = measureSound (soundOf ([snare] (double t) { return snare (t) + 2.0 * std::sin (2.0 * pi * 200.0 * t) * decaying (t, 0.2); }),
                                     sampleRate);
    EXPECT_GE (spectrumDistanceDb (reference, toned), 3.0);
}
