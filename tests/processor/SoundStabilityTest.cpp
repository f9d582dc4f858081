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
        double sum = 0.0, energy = 0.0;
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
                    energy += (double) sample * sample;
                    ++samples;
                }
            }
        }

        double mean() const { return samples > 0 ? sum / samples : 0.0; }
        double rms() const { return samples > 0 ? std::sqrt (energy / samples) : 0.0; }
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

TEST (SoundStability, ARunawayToneFilterIsCaughtBeforeItIsLoud)
{
    // The LFO redesigns the tone filters on every sample; at hundreds of hertz it pumps their
    // memory up by a few times per millisecond, far beyond anything the input gives. Each note
    // of such a setting is caught in its first milliseconds: the onset stays within 6 dB of the
    // level the runaway is then held at, and nothing goes past +12 dBFS.
    const Settings runaway = { { arpActive, 0.0f }, { tune, 0.25f }, { decay, 0.75f }, { width, 0.0f }, { lfoSpeed, 1.0f },
                               { sampleAndHold, 0.0f }, { matrixLfoFilter, 1.0f }, { lfo10x, 1.0f } };
    const auto with = [&runaway] (Settings more)
    {
        auto settings = runaway;
        settings.insert (settings.end(), more.begin(), more.end());
        return settings;
    };
    const auto modeLetter = [] (int number) { return (float) ((number + 0.5) / 5.999); };

    struct Case
    {
        const char* name;
        Settings settings;
    };

    const Case cases[] = {
        { "a 500 Hz triangle LFO on the filter", runaway },
        { "mode A, low", with ({ { tune, 0.0f } }) },
        { "mode B", with ({ { mode, modeLetter (1) } }) },
        { "mode C", with ({ { mode, modeLetter (2) } }) },
        { "mode C, low", with ({ { mode, modeLetter (2) }, { tune, 0.0f } }) },
        { "mode D, low", with ({ { mode, modeLetter (3) }, { tune, 0.0f } }) },
        { "mode D", with ({ { mode, modeLetter (3) } }) },
        { "mode E", with ({ { mode, modeLetter (4) } }) },
        { "mode F", with ({ { mode, modeLetter (5) } }) },
        { "mode F, low", with ({ { mode, modeLetter (5) }, { tune, 0.0f } }) },
    };

    const float plusTwelveDb = std::pow (10.0f, 12.0f / 20.0f);
    constexpr int onsetSamples = (int) (hostRate / 50); // 20 ms

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Player player (c.settings);

        // Two notes: each starts unheld, as a new note may not run away where the last one did.
        for (int note = 0; note < 2; ++note)
        {
            SCOPED_TRACE ("note " + std::to_string (note));
            auto buffer = player.renderBlock (::note (48, 127));
            float onset = 0.0f, held = 0.0f;
            bool finite = true;
            int position = 0;

            for (int block = 0; block < blocksPerSecond; ++block)
            {
                if (block > 0)
                    buffer = player.renderBlock();

                for (int i = 0; i < blockSize; ++i, ++position)
                {
                    for (int channel = 0; channel < 2; ++channel)
                    {
                        const auto sample = std::abs (buffer.getSample (channel, i));
                        finite = finite && std::isfinite (sample);
                        auto& peak = position < onsetSamples ? onset : held;
                        peak = std::max (peak, sample);
                    }
                }

                if (block == blocksPerSecond / 10)
                {
                    EXPECT_TRUE (player.processor.voices[0].toneGuard.isHolding()) << "the setting runs away";
                }
            }

            ASSERT_TRUE (finite);
            EXPECT_LE (onset, 2.0f * held);
            EXPECT_LE (std::max (onset, held), plusTwelveDb);
        }
    }
}

TEST (SoundStability, AHeldRunawayEndsWithTheSettingThatRanAway)
{
    // Automation from a setting that runs away to one that does not: from then on the voice
    // sounds as that setting does on its own, although its filter swings beyond the bound a
    // runaway is held at.
    const Settings common = { { arpActive, 0.0f }, { delayMix, 0.0f }, { retriggerLfo, 1.0f }, { mode, (float) (1.5 / 5.999) },
                              { decay, 0.75f }, { width, 0.0f }, { lfoSpeed, 1.0f }, { sampleAndHold, 0.0f },
                              { matrixLfoFilter, 1.0f }, { lfo10x, 1.0f } };
    const Settings runaway = { { tune, 0.25f }, { lfoWaveform, 1.0f } };
    const Settings ordinary = { { tune, 0.5f }, { lfoWaveform, 0.0f } };

    Player afterRunaway (common), alone (common);

    for (const auto& [index, value] : runaway)
        afterRunaway.set (index, value);

    for (const auto& [index, value] : ordinary)
        alone.set (index, value);

    afterRunaway.play (blocksPerSecond / 2, note (48, 127));
    ASSERT_TRUE (afterRunaway.processor.voices[0].toneGuard.isHolding());

    for (const auto& [index, value] : ordinary)
        afterRunaway.set (index, value);

    // The runaway note's last half second, and the glide to the new setting, pass first.
    afterRunaway.play (blocksPerSecond / 2);
    alone.play (blocksPerSecond);

    // Eight notes of the setting, each heard to its end.
    Measurement heard, expected;

    for (int block = 0; block < 8 * blocksPerSecond; ++block)
    {
        const auto midi = block % blocksPerSecond == 0 ? note (48, 127) : juce::MidiBuffer();
        heard.add (afterRunaway.renderBlock (midi));
        expected.add (alone.renderBlock (midi));

        ASSERT_FALSE (alone.processor.voices[0].toneGuard.isHolding()) << "the setting does not run away";
        ASSERT_FALSE (afterRunaway.processor.voices[0].toneGuard.isHolding()) << "block " << block;
    }

    EXPECT_NEAR (heard.peak, expected.peak, 0.1f * expected.peak);
    EXPECT_NEAR (heard.rms(), expected.rms(), 0.06 * expected.rms());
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
