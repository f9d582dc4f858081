// The instrument's sound never breaks: at every setting, under any automation and whatever a
// host or a file hands it, the output stays finite and bounded, and a voice that went wrong
// recovers. Each case renders through the real audio callback at 48 kHz in blocks of 512.

#include "ProcessorTestSupport.h"

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int blocksPerSecond = (int) (hostRate / blockSize);

    using Settings = std::vector<std::pair<int, float>>;

    /** The peak, finiteness and DC of the blocks rendered so far. */
    struct Measurement
    {
        bool finite = true;
        float peak = 0.0f;
        double sum = 0.0;
        int samples = 0;

        void add (const juce::AudioBuffer<float>& buffer)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const auto sample = buffer.getSample (channel, i);
                    finite = finite && std::isfinite (sample);
                    peak = std::max (peak, std::abs (sample));
                    sum += sample;
                    ++samples;
                }
            }
        }

        double mean() const { return samples > 0 ? sum / samples : 0.0; }
    };

    /** A processor at 48 kHz with its parameters set from the test's thread, as a host does. */
    class Player
    {
    public:
        explicit Player (const Settings& settings = {})
        {
            processor.prepareToPlay (hostRate, blockSize);

            for (const auto& [index, value] : settings)
                set (index, value);
        }

        void set (int index, float value) { ::setParameter (processor, index, value); }

        /** Renders blocks; midi goes into the first one. */
        Measurement play (int blocks, juce::MidiBuffer midi = {})
        {
            Measurement m;

            for (int block = 0; block < blocks; ++block)
                m.add (renderBlock (block == 0 ? midi : juce::MidiBuffer()));

            return m;
        }

        juce::AudioBuffer<float> renderBlock (juce::MidiBuffer midi = {})
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            processor.processBlock (buffer, midi);
            return buffer;
        }

        QuorvelleAudioProcessor processor;
    };

    /** A note-on; with the arpeggiator off it plays once, however long it is held. */
    juce::MidiBuffer note (int number, int velocity = 100)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, number, (juce::uint8) velocity), 0);
        return midi;
    }

    juce::MidiBuffer controller (int number, int value)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
        return midi;
    }
}

//==============================================================================
TEST (SoundStability, EveryLowHiPassSettingKeepsTheOutputFiniteAndItsDcDecaying)
{
    // Just above its 10 Hz minimum the effects hi-pass used to put a pole on or outside the unit
    // circle at 192 kHz: the output grew without bound, or kept a DC offset for ever. Each
    // setting plays one short note; after it has died away the DC must have faded.
    struct Case
    {
        float value;    // set as a host would, or
        int controller; // learned and sent as a MIDI controller value (-1: none)
    };

    std::vector<Case> cases;

    for (int step = 0; step <= 300; ++step)
        cases.push_back ({ (float) step * 0.0001f, -1 });

    for (int value : { 1, 2, 3 })
        cases.push_back ({ 0.0f, value });

    // One instrument for all: each note has died away, and its DC faded, before the next.
    Player player ({ { arpActive, 0.0f }, { decay, 0.2f }, { velocity, 1.0f } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.controller < 0 ? "FxHiPass " + std::to_string (c.value)
                                       : "FxHiPass from controller value " + std::to_string (c.controller));

        if (c.controller < 0)
        {
            player.set (fxHiPass, c.value);
        }
        else
        {
            player.processor.startMidiLearn (fxHiPass);
            player.play (1, controller (20, c.controller));
            player.processor.removeMidiLearn (fxHiPass);
        }

        const auto sounding = player.play (blocksPerSecond / 4, note (36));
        const auto tail = player.play (blocksPerSecond / 2);
        const auto end = player.play (blocksPerSecond / 8);

        ASSERT_TRUE (sounding.finite && tail.finite && end.finite);
        EXPECT_GT (sounding.peak, 0.05f);
        EXPECT_LT (sounding.peak, 2.0f);
        EXPECT_LT (std::abs (end.mean()), 1.0e-4);
    }
}

TEST (SoundStability, EchoesOfALowHiPassAtFullFeedbackStayBounded)
{
    // With the feedback at 0 dB the echoes fade only through their low-pass, so an offset that
    // the hi-pass kept would pile up in them for ever.
    for (float hiPass : { 0.0f, 0.0002f, 0.01f, 0.0275f })
    {
        SCOPED_TRACE (hiPass);
        Player player ({ { arpActive, 0.0f }, { decay, 0.2f }, { fxHiPass, hiPass }, { delayFb, 1.0f },
                         { delayMix, 1.0f } });

        const auto first = player.play (2 * blocksPerSecond, note (36));
        const auto later = player.play (4 * blocksPerSecond);

        ASSERT_TRUE (first.finite && later.finite);
        EXPECT_GT (first.peak, 0.05f);
        EXPECT_LE (later.peak, first.peak);
    }
}

TEST (SoundStability, AToneFilterSweptByTheLfoAtAudioRateStaysBounded)
{
    // The LFO redesigns the tone filters on every sample; at hundreds of hertz it used to pump
    // their memory up until the output overflowed.
    struct Case
    {
        const char* name;
        Settings settings;
    };

    const Case cases[] = {
        { "the arpeggio with a 500 Hz LFO on the filter",
          { { tune, 0.25f }, { decay, 0.75f }, { width, 0.0f }, { lfoSpeed, 1.0f }, { sampleAndHold, 0.0f },
            { matrixLfoFilter, 1.0f }, { lfo10x, 1.0f } } },
        { "a 500 Hz LFO on the filter and the pitch",
          { { lfoSpeed, 1.0f }, { lfo10x, 1.0f }, { matrixLfoFilter, 1.0f }, { lfoDepth, 1.0f }, { tune, 0.2f } } },
        { "a fast LFO alone", { { lfoSpeed, 0.9f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Player player (c.settings);

        juce::MidiBuffer held;
        held.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 0);
        const auto onset = player.play (blocksPerSecond, held);
        const auto later = player.play (2 * blocksPerSecond);

        // Caught at its onset, a runaway is held within a few times what the input could give.
        ASSERT_TRUE (onset.finite && later.finite);
        EXPECT_LT (onset.peak, 32.0f);
        EXPECT_LT (later.peak, 2.5f);
    }
}

TEST (SoundStability, NoValueFromAHostOrAStatePoisonsAVoice)
{
    // Hosts and files can hand over anything: the VST3 wrapper forwards a host's automation to
    // the listener unclamped, and a restored state may hold "nan". Whatever the value, the output
    // stays finite and bounded, and once the value is good again the voice plays as before.
    const float badValues[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(), -0.0001f, -1.0f, 1.5f, 2.0f, 1.0e30f };

    for (int index = 0; index < numParameters; ++index)
    {
        Player player ({ { arpActive, 0.0f }, { decay, 0.2f } });
        auto& processor = player.processor;
        const auto good = processor.getParameterValue (index);

        juce::MemoryBlock goodState;
        processor.getStateInformation (goodState);

        for (const auto bad : badValues)
        {
            for (const bool fromState : { false, true })
            {
                SCOPED_TRACE (juce::String (parameterIds[index]) + " at " + juce::String (bad)
                              + (fromState ? " in a restored state" : " from the host"));

                if (fromState)
                {
                    auto xml = juce::AudioProcessor::getXmlFromBinary (goodState.getData(), (int) goodState.getSize());
                    xml->getChildByAttribute ("id", parameterIds[index])->setAttribute ("value", juce::String (bad));

                    juce::MemoryBlock badState;
                    juce::AudioProcessor::copyXmlToBinary (*xml, badState);
                    processor.setStateInformation (badState.getData(), (int) badState.getSize());
                }
                else
                {
                    processor.parameterValueChanged (index, bad);
                }

                const auto poisoned = player.play (blocksPerSecond / 8, note (48));

                processor.setStateInformation (goodState.getData(), (int) goodState.getSize());
                ASSERT_EQ (processor.getParameterValue (index), good);
                const auto recovered = player.play (blocksPerSecond / 8, note (48));

                ASSERT_TRUE (poisoned.finite && recovered.finite);
                EXPECT_LT (poisoned.peak, 4.0f);
                EXPECT_GT (recovered.peak, 0.01f) << "the voice plays again";
            }
        }
    }
}

TEST (SoundStability, AVoiceThatProducedANonFiniteSampleRecoversSilently)
{
    // The last line of defence: whatever slipped through, one bad sample clears the voice, its
    // echoes included, instead of leaving it NaN for good.
    Player player ({ { arpActive, 0.0f }, { decay, 0.2f }, { delayMix, 1.0f } });
    player.play (blocksPerSecond / 4, note (48));

    player.processor.voices[0].delay.lowPassL.y1 = std::numeric_limits<float>::quiet_NaN();
    const auto faulted = player.play (blocksPerSecond);
    const auto next = player.play (blocksPerSecond / 4, note (48));

    EXPECT_TRUE (faulted.finite);
    EXPECT_TRUE (next.finite);
    EXPECT_GT (next.peak, 0.01f);
}

namespace
{
    /** What an automation fuzz found: the loudest piece while the delay feedback was below its
        top, where echoes fade, and the loudest of all. */
    struct FuzzResult
    {
        bool finite = true;
        float loudestWithFadingEchoes = 0.0f;
        float loudest = 0.0f;
    };

    /** Plays notes for minutes while every parameter is thrown to 0 or 1 at random every block,
        then set to uniform random values every 64 host samples. limit (index, value) may hold a
        drawn value in. */
    template <typename Limit>
    FuzzResult runAutomationFuzz (int switchSeconds, int randomSeconds, Limit&& limit)
    {
        Player player;
        std::mt19937 random (20261212);
        std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
        auto& processor = player.processor;
        FuzzResult result;

        const int switchBlocks = switchSeconds * blocksPerSecond;
        const int allBlocks = switchBlocks + randomSeconds * blocksPerSecond;

        for (int block = 0; block < allBlocks && result.finite; ++block)
        {
            juce::MidiBuffer midi;

            if (block % 8 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 24 + (int) (uniform (random) * 84.0f), (juce::uint8) 100), 0);

            if (block % 8 == 4)
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);

            // Later, one host block per 64 samples, so that the values change between them.
            const int pieceSize = block < switchBlocks ? blockSize : 64;

            for (int start = 0; start < blockSize; start += pieceSize)
            {
                for (int index = 0; index < numParameters; ++index)
                {
                    const auto draw = uniform (random);
                    ::setParameter (processor, index, limit (index, block < switchBlocks ? (draw < 0.5f ? 0.0f : 1.0f) : draw));
                }

                juce::AudioBuffer<float> piece (2, pieceSize);
                piece.clear();
                juce::MidiBuffer pieceMidi;

                if (start == 0)
                    pieceMidi.swapWith (midi);

                processor.processBlock (piece, pieceMidi);

                Measurement m;
                m.add (piece);
                result.finite = result.finite && m.finite;
                result.loudest = std::max (result.loudest, m.peak);

                if (processor.getParameterValue (delayFb) < 1.0f)
                    result.loudestWithFadingEchoes = std::max (result.loudestWithFadingEchoes, m.peak);
            }
        }

        return result;
    }
}

TEST (SoundStability, AutomationFuzzWithNotesPlayingKeepsTheOutputFiniteAndBounded)
{
    // The unoptimised Debug build, there for the framework's assertions and leak reports, plays a
    // fifth of it; the optimised builds play it whole.
   #ifdef NDEBUG
    constexpr int share = 1;
   #else
    constexpr int share = 5;
   #endif

    // Three minutes of switching, then two of random values. With Output and both shelves
    // free, the gain staging alone allows up to +6 + 12 + 12 dB on four voices and their echoes,
    // and a shelf thrown from -12 to +12 dB adds its filter's transient: the bound on fading
    // echoes is +60 dBFS there.
    const auto free = runAutomationFuzz (180 / share, 120 / share, [] (int, float value) { return value; });
    EXPECT_TRUE (free.finite);
    EXPECT_LT (free.loudestWithFadingEchoes, 1000.0f);

    // With the output and the shelves at 0 dB or below, it is +40 dBFS.
    const auto plain = runAutomationFuzz (60 / share, 60 / share, [] (int index, float value)
    {
        const auto unityGain = index == output ? 40.0f / 46.0f : (index == fxLow || index == fxHigh ? 0.5f : 1.0f);
        return std::min (value, unityGain);
    });

    EXPECT_TRUE (plain.finite);
    EXPECT_LT (plain.loudestWithFadingEchoes, 100.0f);
}
