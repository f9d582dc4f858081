/*
 * Tests how normalised parameter values reach the arpeggiator scheduler and the four voices, and
 * how the readouts shown to the user are formed. `route` applies a value to the engine at once.
 * `setParameter` from a thread that is not rendering only takes effect at the next `render`.
 * Readouts come from `getParameterDisplayText`, which here follows engine rules that differ from
 * the host texts in places, and can run ahead of the engine while no audio runs. The last test
 * covers NaN and out-of-range input, by either setting path, through a save and reopen.
 */
#include "ProcessorTestSupport.h"

#include <array>
#include <limits>
#include <thread>
#include <utility>

using ParameterRoutingTest = ProcessorTest;

TEST_F (ParameterRoutingTest, ArpSyncFollowsAnyValueAboveZeroAndRecomputesTheStep)
{
    route (arpSync, 0.0f);
    EXPECT_FALSE (processor.scheduler.sync);
    // 283.045 ms at 192000 Hz is 54344.64 samples, and the step keeps only the whole part, 54344.
    EXPECT_EQ (processor.scheduler.stepSamples, 54344) << "283.045 ms free at 192 kHz";

    route (arpSync, 0.25f);
    EXPECT_TRUE (processor.scheduler.sync);
    // The engine syncs above 0, but the host text only switches at 0.5, so 0.25 is synced in the
    // engine while the host still reads "Off".
    EXPECT_EQ (processor.getParameters()[arpSync]->getCurrentValueAsText(), "Off") << "the host text switches at 0.5";
    // The synced step, 144000 samples, is 750 ms at 192 kHz.
    EXPECT_EQ (processor.scheduler.stepSamples, 144000);
}

TEST_F (ParameterRoutingTest, ArpActiveAndPolyModeSwitchAtOneHalfInclusive)
{
    struct Case { int index; float value; bool on; };

    // Each flag is checked just below, at and away from 0.5, so 0.5 itself must switch on while
    // 0.4999 must not.
    const Case cases[] = {
        { arpActive, 0.4999f, false }, { arpActive, 0.5f, true }, { arpActive, 0.0f, false },
        { polyMode, 0.4999f, false },  { polyMode, 0.5f, true },  { polyMode, 1.0f, true },
    };

    for (const auto& c : cases)
    {
        route (c.index, c.value);
        // Reads whichever scheduler flag belongs to the parameter routed in this case.
        const auto on = c.index == arpActive ? processor.scheduler.arpActive : processor.scheduler.poly;
        EXPECT_EQ (on, c.on) << parameterIds[c.index] << " at " << c.value;
    }
}

TEST_F (ParameterRoutingTest, ArpRepeatAndOctaveCountOneToFour)
{
    struct Case { float value; int count; };

    // The same normalised value is routed to both parameters, so both counts must follow one
    // mapping, from 1 at the bottom to 4 at the top.
    for (const auto& c : { Case { 0.0f, 1 }, Case { 0.25f, 1 }, Case { 0.5f, 2 }, Case { 0.82f, 4 }, Case { 1.0f, 4 } })
    {
        route (arpRepeat, c.value);
        route (arpOct, c.value);
        EXPECT_EQ (processor.scheduler.repeats, c.count) << "ArpRepeat " << c.value;
        EXPECT_EQ (processor.scheduler.octaves, c.count) << "ArpOct " << c.value;
    }
}

TEST_F (ParameterRoutingTest, VoiceParametersReachAllFourVoicesWhateverThePolyMode)
{
    // Poly mode off, so a routed voice value still has to reach every voice, not only one that
    // would be playing.
    route (polyMode, 0.0f);
    route (1, 0.3f);

    for (auto& voice : processor.voices)
    {
        EXPECT_EQ (voice.tune, 0.3f);
        // Besides the mapped `tune`, each voice keeps the raw normalised value under the same
        // index.
        EXPECT_EQ (voice.rawParams[1], 0.3f);
    }

    // The arpeggiator speed was never routed to a voice, so its raw slot stays at its initial 0.
    EXPECT_EQ (processor.voices[2].rawParams[arpSpeed], 0.0f) << "arpeggiator values never reach the voices";
}

TEST_F (ParameterRoutingTest, ChangesFromOtherThreadsReachTheEngineAtTheNextAudioCallback)
{
    // One render first makes the test thread a thread that has rendered. Its later change must
    // still be deferred, not applied on the spot.
    render (1);
    setParameter (1, 0.7f);
    // Called outside a callback, so the change is only queued.
    EXPECT_NE (processor.voices[0].tune, 0.7f) << "the editor's change waits for the audio thread";

    render (1);
    EXPECT_EQ (processor.voices[0].tune, 0.7f);
}

TEST_F (ParameterRoutingTest, AThreadThatRenderedBeforeHandsItsChangesOverOutsideTheCallback)
{
    // Hosts that render on several cores call the callback from different threads over time: a
    // thread that rendered a block may be automating while another renders the next one.
    std::thread formerAudioThread ([this]
    {
        // This thread renders once, then acts like an automating thread while it is not rendering.
        render (1);
        setParameter (1, 0.7f);
        // Having rendered before does not let this thread write to the engine outside a callback.
        EXPECT_NE (processor.voices[0].tune, 0.7f);
    });
    formerAudioThread.join();

    // The main thread's callback picks up the change the other thread queued.
    render (1);
    EXPECT_EQ (processor.voices[0].tune, 0.7f) << "applied at the next callback";
}

TEST_F (ParameterRoutingTest, AVoiceResetFromAnotherThreadFollowsTheValuesRoutedBeforeIt)
{
    // Arpeggiator off, so the note-on plays straight away and the envelope can be checked after
    // one block.
    route (arpActive, 0.0f);
    render (256, midiAt (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0));
    ASSERT_GT (processor.voices[0].ampEnv.value, 0.5f);

    // Index 2 is the value that lands in each voice's `decay`. It is queued before the reset
    // request, so the reset must see it.
    setParameter (2, 0.2f);
    // The reset is only requested here. It is carried out on the audio thread at its next
    // callback.
    processor.requestVoiceReset();
    EXPECT_GT (processor.voices[0].ampEnv.value, 0.5f) << "nothing happens before the audio thread runs";

    // The first block after the request applies the queued decay, then resets, so the sounding
    // note ends and the block is all but silent.
    const auto afterReset = render (2048);
    EXPECT_EQ (processor.voices[0].decay, 0.2f);
    EXPECT_LT (processor.voices[0].ampEnv.value, 1.0e-6f) << "the sounding note was stopped";
    EXPECT_LT (peak (afterReset, 256), 1.0e-4f);
}

TEST_F (ParameterRoutingTest, TheLfoSpeedReadoutShowsTheMultipliedRateWithOneDecimalFromTenHertz)
{
    struct Case { float value; bool tenTimes; const char* text; };

    const Case cases[] = {
        { 0.0f, false, "0.10 Hz" },  { 0.0f, true, "1.00 Hz" },
        { 0.5f, false, "10.1 Hz" },  { 0.5f, true, "100.8 Hz" },
        { 1.0f, false, "50.0 Hz" },  { 1.0f, true, "500.0 Hz" },
    };

    for (const auto& c : cases)
    {
        // Index 28 multiplies the LFO rate by ten only above 0.5, so 1.0 turns it on and 0.0 turns
        // it off.
        setParameter (28, c.tenTimes ? 1.0f : 0.0f);
        // Below 10 Hz the readout has two decimals, for example 0.10 Hz and 1.00 Hz. From 10 Hz it
        // has one, for example 10.1 Hz and 100.8 Hz.
        EXPECT_EQ (processor.getParameterDisplayText (7, c.value), c.text);
    }

    setParameter (28, 0.5f);
    EXPECT_EQ (processor.getParameterDisplayText (7, 0.5f), "10.1 Hz") << "Lfo10x at exactly 0.5 does not multiply";
    // The host text of the same value keeps two decimals, 10.08 Hz, where the readout rounds to
    // 10.1 Hz.
    EXPECT_EQ (processor.getParameters()[7]->getText (0.5f, 128), "10.08 Hz");
}

TEST_F (ParameterRoutingTest, TheArpSpeedReadoutFollowsTheScheduler)
{
    // Free mode, so the readout is a time in milliseconds.
    route (arpSync, 0.0f);

    struct Case { float speed; const char* text; };

    for (const auto& c : { Case { 0.0f, "50 ms" }, Case { 0.5f, "283 ms" }, Case { 1.0f, "1020 ms" } })
    {
        route (arpSpeed, c.speed);
        // The readout comes from the scheduler's current speed, so the 0.9 passed in is ignored.
        EXPECT_EQ (processor.getParameterDisplayText (arpSpeed, 0.9f), c.text) << "the value passed is not used";
    }

    route (arpSpeed, 0.5f);
    route (arpSync, 1.0f);
    // Once synced, the same speed reads as a note value instead of a time.
    EXPECT_EQ (processor.getParameterDisplayText (arpSpeed, 0.0f), "1/4D");
}

TEST_F (ParameterRoutingTest, TheDelayReadoutsShowVoiceZerosStoredTimes)
{
    struct Step { int index; float value; };

    // Steps run in order on the same processor, so each one inherits the values before it.
    const Step steps[] = {
        { 42, 0.5f }, { 43, 1.0f },   // free: 82 ms and 410 ms
        { 42, 0.0f },                 // a time of 0 leaves the left side as it was
        { 47, 1.0f },                 // synced: the same times as note values
        { 43, 0.25f },
    };

    for (const auto& step : steps)
    {
        route (step.index, step.value);

        // After every step, both readouts must match the text of voice 0's delay line, side by
        // side.
        for (const auto right : { false, true })
            EXPECT_EQ (processor.getParameterDisplayText (right ? 43 : 42, 0.123f), processor.voices[0].delay.getTimeText (right))
                << parameterIds[step.index] << " at " << step.value;
    }

    // Back to free time with the left side at 0.5, the readout is the 82 ms named in the step
    // list.
    route (47, 0.0f);
    route (42, 0.5f);
    EXPECT_EQ (processor.getParameterDisplayText (42, 0.0f), "82 ms");
}

TEST_F (ParameterRoutingTest, OtherReadoutsAreTheHostTexts)
{
    // These indices have no readout rule of their own, so each shows exactly the host's text for
    // the value passed.
    for (int index : { 0, 4, 11, 25, 30, 38, 48 })
        EXPECT_EQ (processor.getParameterDisplayText (index, 0.82f), parameterValueToText (0.82f, index));
}

TEST_F (ParameterRoutingTest, ReadoutsFollowAChangeAtOnceWhileNoAudioRuns)
{
    // Bypassed, stopped, or before the first block: the engine has not taken the change over
    // yet, but the readout shows it, by the engine's own rules.
    struct Step { int index; float value; int readout; const char* text; };

    // Only `setParameter`, no render, so each readout is computed from values the engine has not
    // taken over, using the engine's rules: sync above 0, a left time of 0 keeping the earlier
    // one.
    const Step steps[] = {
        { arpSync, 0.0f, arpSpeed, "283 ms" },
        { arpSpeed, 1.0f, arpSpeed, "1020 ms" },
        { arpSync, 0.25f, arpSpeed, "8D" },    // any value above 0 syncs
        { delayLeft, 1.0f, delayLeft, "410 ms" },
        { delayLeft, 0.0f, delayLeft, "410 ms" }, // a time of 0 keeps the one before
        { delayRight, 0.25f, delayRight, "44 ms" },
        { delaySync, 1.0f, delayLeft, "2D" },
    };

    for (const auto& step : steps)
    {
        setParameter (step.index, step.value);
        EXPECT_EQ (processor.getParameterDisplayText (step.readout, 0.0f), step.text) << parameterIds[step.index] << " at " << step.value;
    }

    // A one-sample render hands the queued changes to the engine.
    render (1);

    for (const auto right : { false, true })
        EXPECT_EQ (processor.getParameterDisplayText (right ? delayRight : delayLeft, 0.0f), processor.voices[0].delay.getTimeText (right))
            << "the engine agrees once it has taken the changes over";
}

TEST_F (ParameterRoutingTest, ANaNLeavesAParameterAsItWasAndAnythingElseIsHeldToTheRange)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto infinity = std::numeric_limits<float>::infinity();

    struct Case { float value; float expected; };
    // Each value is applied after the parameter was set to 0.25. So NaN must leave 0.25, and every
    // other value is clamped into 0 to 1.
    const Case cases[] = { { nan, 0.25f }, { infinity, 1.0f }, { -infinity, 0.0f }, { 1.5f, 1.0f }, { -0.5f, 0.0f } };

    using Set = void (*) (juce::AudioProcessorParameter&, float);
    // Two ways a value arrives. One notifies the host, the other stores the value first and only
    // then tells the listeners, so both listener orders are exercised.
    const std::pair<const char*, Set> ways[] = {
        { "the editor or MIDI learn", [] (juce::AudioProcessorParameter& parameter, float value) { parameter.setValueNotifyingHost (value); } },
        // The framework's VST3 client stores a host's automation, then tells the listeners.
        { "a host's automation", [] (juce::AudioProcessorParameter& parameter, float value)
          {
              parameter.setValue (value);
              parameter.sendValueChangedMessageToListeners (value);
          } },
    };

    for (const auto& [way, set] : ways)
    {
        for (const auto index : { (int) tune, (int) output, (int) polyMode })
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (juce::String (way) + ", " + parameterIds[index] + " set to " + juce::String (c.value));
                // Resets the known value before each case, so the NaN case has something definite
                // to keep.
                setParameter (index, 0.25f);

                set (*processor.getParameters()[index], c.value);

                // Both the processor's view and the tree's atomic value must hold the same guarded
                // value.
                EXPECT_EQ (processor.getParameterValue (index), c.expected);
                EXPECT_EQ (processor.apvts.getRawParameterValue (parameterIds[index])->load(), c.expected);
            }
        }
    }

    // What a host saves after automating NaNs into every parameter opens again in full.
    std::array<float, numParameters> before {};

    // Each index gets its own value, index / 64, then a NaN through plain `setValue`, which must
    // be ignored.
    for (int index = 0; index < numParameters; ++index)
    {
        setParameter (index, (float) index / 64.0f);
        before[(size_t) index] = processor.getParameterValue (index);
        processor.getParameters()[index]->setValue (nan);
    }

    juce::MemoryBlock project;
    processor.getStateInformation (project);
    // No "nan" may reach the saved XML, so the project stays loadable.
    EXPECT_FALSE (xmlOfState (project).containsIgnoreCase ("nan"));

    QuorvelleAudioProcessor reopened;
    // A new processor restored from that block must end up with the same values as the one that
    // saved it.
    reopened.setStateInformation (project.getData(), (int) project.getSize());

    for (int index = 0; index < numParameters; ++index)
    {
        EXPECT_EQ (processor.getParameterValue (index), before[(size_t) index]) << parameterIds[index];
        EXPECT_EQ (reopened.getParameterValue (index), before[(size_t) index]) << parameterIds[index];
    }
}
