// Automating a setting that moves a filter, however fast, must not make the sound much louder
// than the same notes played with the setting left alone: a jump towards a low cutoff used to
// turn the filter's memory into a thump, and jumps in quick succession pumped it up to tens of
// times the sound's own level.

#include "ProcessorTestSupport.h"

#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int notesPerSecond = 4;
    constexpr float sixDecibels = 1.99526f;

    /** How a setting is automated: the host block size, and the value for each block from the
        block's start in seconds and a uniform random draw. */
    struct Automation
    {
        const char* name;
        int blockSize;
        std::function<float (double seconds, float draw)> value;
    };

    float triangleWave (double seconds, double period)
    {
        const auto phase = std::fmod (seconds / period, 1.0);
        return (float) (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase);
    }

    const Automation automations[] = {
        { "random steps every 512 samples", 512, [] (double, float draw) { return draw; } },
        { "random steps every 64 samples", 64, [] (double, float draw) { return draw; } },
        { "a sweep over the whole range and back each second", 64, [] (double t, float) { return triangleWave (t, 1.0); } },
        { "a sweep over the whole range and back every 50 ms", 64, [] (double t, float) { return triangleWave (t, 0.05); } },
    };

    /** A setting and the sound it is heard in. */
    struct Scene
    {
        const char* name;
        int parameter;
        std::vector<std::pair<int, float>> sound;
    };

    /** Plays a bar of notes (pitch wheel fully up) at 48 kHz with the scene's sound, the scene's
        setting given its value for every host block; returns the peak. */
    float peakOf (const Scene& scene, int blockSize, const std::function<float (double, float)>& value)
    {
        QuorvelleAudioProcessor processor;
        processor.prepareToPlay (hostRate, blockSize);

        for (const auto& [index, v] : scene.sound)
            setParameter (processor, index, v);

        std::mt19937 random (2024);
        std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
        const int notes[] = { 36, 48, 43, 55 };
        const int samplesPerNote = (int) hostRate / notesPerSecond;
        float peak = 0.0f;

        for (int start = 0; start < (int) hostRate; start += blockSize)
        {
            setParameter (processor, scene.parameter, value (start / hostRate, uniform (random)));

            juce::MidiBuffer midi;

            if (start == 0)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);

            if (start % samplesPerNote < blockSize)
                midi.addEvent (juce::MidiMessage::noteOn (1, notes[start / samplesPerNote % 4], (juce::uint8) 110), 0);

            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                peak = std::max (peak, buffer.getMagnitude (channel, 0, blockSize));
        }

        return peak;
    }

    std::vector<std::pair<int, float>> soundWith (std::vector<std::pair<int, float>> more)
    {
        std::vector<std::pair<int, float>> sound { { arpActive, 0.0f }, { decay, 0.35f } };
        sound.insert (sound.end(), more.begin(), more.end());
        return sound;
    }

    // Every setting that moves a filter: the effects' hi-pass and shelves, the echoes' low-pass,
    // and all that the tone filter's cutoff follows (its brightness, the level and the pitch).
    const Scene scenes[] = {
        { "FxHiPass", fxHiPass, soundWith ({}) },
        { "FxLow", fxLow, soundWith ({}) },
        { "FxHigh", fxHigh, soundWith ({ { noiseMix, 0.8f } }) },
        { "DelayHigh", delayHigh, soundWith ({ { delayMix, 1.0f }, { delayFb, 0.9f } }) },
        { "Width", width, soundWith ({ { noiseMix, 0.8f } }) },
        { "MatrixLfoFilter", matrixLfoFilter, soundWith ({ { width, 0.3f }, { lfoSpeed, 0.6f } }) },
        { "MatrixShFilter", matrixShFilter, soundWith ({ { width, 0.3f }, { sampleAndHold, 1.0f } }) },
        { "Velocity", velocity, soundWith ({ { width, 1.0f } }) },
        { "NoteVelocity", noteVelocity, soundWith ({ { width, 1.0f } }) },
        { "Tune", tune, soundWith ({ { width, 0.0f } }) },
        { "NotePitch", notePitch, soundWith ({ { width, 0.0f }, { tune, 0.8f } }) },
        { "PitchBend", pitchBend, soundWith ({ { width, 0.0f }, { tune, 0.8f } }) },
        { "SweepRange", sweepRange, soundWith ({ { width, 0.0f }, { clickMode, 1.0f } }) },
        { "LfoDepth", lfoDepth, soundWith ({ { width, 0.0f }, { tune, 0.8f }, { lfoSpeed, 0.3f }, { lfoWaveform, 0.0f } }) },
        { "MatrixShPitch", matrixShPitch, soundWith ({ { width, 0.0f }, { tune, 0.8f }, { sampleAndHold, 1.0f } }) },
    };

    class FilterAutomation : public testing::TestWithParam<Scene>
    {
    };

    void PrintTo (const Scene& scene, std::ostream* out) { *out << scene.name; }
}

TEST_P (FilterAutomation, StaysWithinSixDecibelsOfTheLoudestUnautomatedSetting)
{
    const auto& scene = GetParam();

    float unautomated = 0.0f;

    for (const float value : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        unautomated = std::max (unautomated, peakOf (scene, 512, [=] (double, float) { return value; }));

    ASSERT_GT (unautomated, 0.05f) << "the notes sound";

    for (const auto& automation : automations)
    {
        const auto automated = peakOf (scene, automation.blockSize, automation.value);
        EXPECT_LE (automated, sixDecibels * unautomated) << automation.name << ": " << automated << " against " << unautomated;
    }
}

INSTANTIATE_TEST_SUITE_P (EverySetting, FilterAutomation, testing::ValuesIn (scenes),
                          [] (const testing::TestParamInfo<Scene>& scene) { return std::string (scene.param.name); });
