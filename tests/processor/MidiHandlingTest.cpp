/*
 * Drives the processor's MIDI handling through rendered chunks and checks the effects on the
 * scheduler's held notes and note index, on the voices' pitch bend, note offsets and activity, and
 * on the MIDI-learn map. The helpers build messages on channel 1 by default and reduce held-note
 * lists to their pitches. MidiHandlingTest::hold leaves the scheduler running with a countdown of
 * 2^30 samples, so no arpeggio step in a 64-sample render can change the list. The last test
 * builds its own processors at several sample rates to check that short notes sound when the
 * arpeggiator is off.
 */
#include "ProcessorTestSupport.h"

#include <vector>

namespace
{
    juce::MidiMessage noteOn (int note, int velocity, int channel = 1)
    {
        return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
    }

    juce::MidiMessage noteOff (int note) { return juce::MidiMessage::noteOff (1, note); }

    juce::MidiMessage controller (int number, int value, int channel = 1)
    {
        return juce::MidiMessage::controllerEvent (channel, number, value);
    }

    // Pitches only, in list order, so comparisons ignore velocities.
    std::vector<int> notesOf (const std::vector<HeldNote>& held)
    {
        std::vector<int> notes;

        for (const auto& h : held)
            notes.push_back (h.note);

        return notes;
    }
}

/** With the arpeggiator running and far from its next step, the held-note list only changes
    through the MIDI handling. */
class MidiHandlingTest : public ProcessorTest
{
protected:
    void hold (std::vector<int> notes, int noteIndex)
    {
        auto& scheduler = processor.scheduler;
        // Clearing first gives each call a fresh list, because the case loop below reuses one
        // processor.
        scheduler.heldNotes.clear();

        for (auto note : notes)
            scheduler.addHeldNote (note, 1.0f);

        scheduler.noteIndex = noteIndex;
        scheduler.running = true;
        // 1 << 30 samples is far beyond any render in these tests, so the scheduler never reaches
        // its next step.
        scheduler.countdown = 1 << 30;
    }
};

TEST_F (MidiHandlingTest, NoteOnsAreHeldWithTheirVelocityOverOneHundredTwentySeven)
{
    hold ({}, 0);

    juce::MidiBuffer midi;
    midi.addEvent (noteOn (60, 127), 0);
    midi.addEvent (noteOn (62, 64, 16), 0);
    midi.addEvent (noteOn (64, 1), 0);
    render (64, midi);

    const auto& held = processor.scheduler.heldNotes;
    ASSERT_EQ (notesOf (held), (std::vector<int> { 60, 62, 64 }));
    // Velocity is divided by 127: 127 gives 1, 64 gives about 0.503937 and 1 gives about 0.007874.
    // The note sent on channel 16 is held too.
    EXPECT_EQ (held[0].velocity, 1.0f);
    EXPECT_FLOAT_EQ (held[1].velocity, 0.503937f);
    EXPECT_FLOAT_EQ (held[2].velocity, 0.007874016f);
}

TEST_F (MidiHandlingTest, NoteOffsEditTheHeldListAndKeepTheArpeggioOnItsNote)
{
    struct Case
    {
        std::vector<int> held;
        int noteIndex;
        juce::MidiMessage release;
        std::vector<int> heldAfter;
        int noteIndexAfter;
    };

    // A note-off removes every copy of its pitch. Removing a note before the index lowers the
    // index by one, so 2 becomes 1 and stays on 67. Removing the current note leaves the index in
    // place (1 now points at 67) or clamps it to the new end (2 becomes 1). An index past the end,
    // such as 5 with two notes, is clamped to 1 even when nothing is released.
    const Case cases[] = {
        { { 60, 60, 62 }, 0, noteOff (60), { 62 }, 0 },
        { { 60, 64, 67 }, 2, noteOff (60), { 64, 67 }, 1 },
        { { 60, 64, 67 }, 1, noteOff (64), { 60, 67 }, 1 },
        { { 60, 64, 67 }, 2, noteOff (67), { 60, 64 }, 1 },
        { { 60 }, 0, noteOff (60), {}, 0 },
        { { 60, 64 }, 1, noteOn (64, 0), { 60 }, 0 },           // velocity 0 is a note-off
        { { 60, 64 }, 5, noteOff (72), { 60, 64 }, 1 },         // not held: only the clamp acts
        { { 60, 64 }, 1, controller (123, 0), { 60, 64 }, 1 },  // all-notes-off releases nothing
        { { 60, 64 }, 1, controller (64, 0), { 60, 64 }, 1 },   // nor does the sustain pedal
    };

    for (const auto& c : cases)
    {
        hold (c.held, c.noteIndex);
        render (64, midiAt (c.release, 0));
        EXPECT_EQ (notesOf (processor.scheduler.heldNotes), c.heldAfter) << c.release.getDescription();
        EXPECT_EQ (processor.scheduler.noteIndex, c.noteIndexAfter) << c.release.getDescription();
    }
}

TEST_F (MidiHandlingTest, ThePitchWheelBendsAllFourVoices)
{
    struct Case { int wheel; float bend; };

    // Wheel 0 gives about -1.00012, 8192 gives 0 and 16383 gives about 0.99999. Sending on channel
    // 3 shows the bend is taken whatever the channel, and it reaches all four voices alike.
    for (const auto& c : { Case { 0, -1.0001203f }, Case { 8192, 0.0f }, Case { 16383, 0.9999982f } })
    {
        render (64, midiAt (juce::MidiMessage::pitchWheel (3, c.wheel), 0));

        for (const auto& voice : processor.voices)
            EXPECT_FLOAT_EQ (voice.pitchBend, c.bend) << "wheel " << c.wheel;
    }
}

TEST_F (MidiHandlingTest, OtherMessagesChangeNothing)
{
    hold ({ 60 }, 0);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 100), 0);
    midi.addEvent (juce::MidiMessage::aftertouchChange (1, 60, 100), 0);
    midi.addEvent (juce::MidiMessage::programChange (1, 5), 0);
    midi.addEvent (juce::MidiMessage::midiClock(), 0);
    // A system-exclusive message. Along with pressure, aftertouch, program change and clock, it
    // must leave the notes, the bend and the learn map untouched.
    const juce::uint8 sysex[] = { 0xf0, 0x7d, 0x01, 0xf7 };
    midi.addEvent (sysex, (int) sizeof (sysex), 0);
    render (64, midi);

    EXPECT_EQ (notesOf (processor.scheduler.heldNotes), (std::vector<int> { 60 }));
    EXPECT_EQ (processor.voices[0].pitchBend, 0.0f);
    EXPECT_TRUE (processor.getMidiLearnEntries().empty());
}

TEST_F (MidiHandlingTest, LearningBindsTheNextControllerAndMovesTheParameterAtOnce)
{
    processor.startMidiLearn (decay);
    EXPECT_EQ (processor.getMidiLearnParameter(), decay);
    EXPECT_TRUE (processor.getMidiLearnEntries().empty()) << "arming leaves the map alone";

    // Controller 74 on channel 10 completes the learning armed for decay, in the same render that
    // moves the parameter.
    render (64, midiAt (controller (74, 100, 10), 0));

    EXPECT_EQ (processor.getMidiLearnParameter(), -1);
    EXPECT_EQ (processor.getMidiLearnEntries(), (std::vector<MidiLearnEntry> { { 74, decay } }));
    EXPECT_EQ (processor.getMidiLearnController (decay), 74);
    // Controller value 100 lands at 100/127, about 0.787402.
    EXPECT_NEAR (processor.getParameterValue (decay), 0.787402f, 0.0001f) << "the parameter keeps to its steps";

    for (const auto& voice : processor.voices)
        EXPECT_EQ (voice.decay, 100.0f / 127.0f) << "routed on the audio thread, at once";

    render (64, midiAt (controller (74, 0, 1), 0));
    EXPECT_EQ (processor.getParameterValue (decay), 0.0f) << "from then on any channel drives it";

    processor.startMidiLearn (decay);
    // Controller 20 completes the new learning and sets decay to 1 from its value 127. The later
    // controller 74 message must then leave decay at 1.
    render (64, midiAt (controller (20, 127), 0));
    render (64, midiAt (controller (74, 0), 0));

    EXPECT_EQ (processor.getMidiLearnEntries(), (std::vector<MidiLearnEntry> { { 20, decay } })) << "learning again rebinds";
    EXPECT_EQ (processor.getParameterValue (decay), 1.0f) << "controller 74 no longer drives it";
}

TEST_F (MidiHandlingTest, OneControllerDrivesSeveralParametersInMapOrder)
{
    // Records parameter indices in the order their change notifications arrive.
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        std::vector<int> order;
        void parameterValueChanged (int index, float) override { order.push_back (index); }
        void parameterGestureChanged (int, bool) override {}
    } recorder;

    // Learned in the order Width, Tune, Sweep Range; the map keeps that order.
    for (int index : { 3, 1, 5 })
    {
        processor.startMidiLearn (index);
        // Each learning is completed by controller 1, so all three parameters end up bound to the
        // same controller.
        render (64, midiAt (controller (1, 10), 0));
    }

    // Listeners are added only after learning, so the recorded order comes from the one message
    // below.
    for (int index : { 1, 3, 5 })
        processor.getParameters()[index]->addListener (&recorder);

    render (64, midiAt (controller (1, 127), 0));

    EXPECT_EQ (recorder.order, (std::vector<int> { 3, 1, 5 }));

    for (int index : { 1, 3, 5 })
    {
        EXPECT_EQ (processor.getParameterValue (index), 1.0f);
        processor.getParameters()[index]->removeListener (&recorder);
    }

    // removeMidiLearn takes a parameter index: removing parameter 1 drops only the entry {1, 1}.
    processor.removeMidiLearn (1);
    EXPECT_EQ (processor.getMidiLearnController (1), -1);
    EXPECT_EQ (processor.getMidiLearnEntries(), (std::vector<MidiLearnEntry> { { 1, 3 }, { 1, 5 } })) << "removal keeps the order of the rest";

    processor.startMidiLearn (1);
    render (64, midiAt (controller (1, 0), 0));
    EXPECT_EQ (processor.getMidiLearnEntries(), (std::vector<MidiLearnEntry> { { 1, 3 }, { 1, 5 }, { 1, 1 } })) << "learned anew at the end";
    // Value 0 on controller 1 completes the new learning and also drives the parameters already
    // bound, so parameter 3 drops to 0.
    EXPECT_EQ (processor.getParameterValue (3), 0.0f);
}

TEST_F (MidiHandlingTest, AssigningAControllerCompletesOnlyAnArmedLearning)
{
    // With nothing armed, assigning a controller adds no entry.
    processor.assignMidiLearnController (7);
    EXPECT_TRUE (processor.getMidiLearnEntries().empty());

    processor.startMidiLearn (11);
    processor.startMidiLearn (12);
    processor.assignMidiLearnController (7);

    EXPECT_EQ (processor.getMidiLearnEntries(), (std::vector<MidiLearnEntry> { { 7, 12 } })) << "arming again replaced the armed parameter";
    EXPECT_EQ (processor.getMidiLearnParameter(), -1);
}

TEST_F (MidiHandlingTest, PolyModeGivesNotesToTheVoicesInTurn)
{
    // The arpeggiator is off, so note-ons go straight to voices.
    route (arpActive, 0.0f);
    route (polyMode, 1.0f);

    juce::MidiBuffer chord;
    chord.addEvent (noteOn (60, 100), 0);
    chord.addEvent (noteOn (64, 100), 0);
    chord.addEvent (noteOn (67, 100), 0);
    render (64, chord);

    // From the fixture's state, the chord's three notes go to voices 1, 2 and 3, and voice 0 stays
    // silent.
    EXPECT_EQ (processor.voices[0].activityLevel.load(), 0.0f);

    for (int v = 1; v < 4; ++v)
        EXPECT_GT (processor.voices[(size_t) v].activityLevel.load(), 0.99f) << "voice " << v;

    // noteOffset is the note minus 60: 60, 64 and 67 give 0, 4 and 7.
    EXPECT_EQ (processor.voices[1].noteOffset, 0.0f);
    EXPECT_EQ (processor.voices[2].noteOffset, 4.0f);
    EXPECT_EQ (processor.voices[3].noteOffset, 7.0f);

    render (64, midiAt (noteOn (72, 100), 0));
    EXPECT_EQ (processor.voices[0].noteOffset, 12.0f) << "the fourth note wraps round to voice 0";

    route (polyMode, 0.0f);
    render (64, midiAt (noteOn (48, 100), 0));
    render (64, midiAt (noteOn (50, 100), 0));
    // Both notes go to voice 0, so the later one wins: 50 - 60 = -10. Voice 1 keeps its earlier 0.
    EXPECT_EQ (processor.voices[0].noteOffset, -10.0f) << "mono plays every note on voice 0";
    EXPECT_EQ (processor.voices[1].noteOffset, 0.0f);
}

TEST (MidiNoteLength, WithoutArpeggiatorEveryNoteOnSoundsWhateverNoteOffFollowsIt)
{
    // A drum pattern's notes are often zero-length triggers: the note-off arrives in the same
    // 64-sample chunk as the note-on, before the chunk renders. With the arpeggiator on, a note
    // released before its chunk is not held and does not sound.
    struct Case
    {
        double sampleRate;
        int onAt, offAt;
        bool arpeggiator, sounds;
        // When set, the release is sent as a note-on of velocity 0 instead of a note-off.
        bool offIsZeroVelocity = false;
    };

    const Case cases[] = {
        { 48000.0, 0, 0, false, true },
        { 48000.0, 5, 10, false, true },
        { 48000.0, 15, 16, false, true },          // a chunk's last position is still its own
        { 48000.0, 16, 17, false, true },          // note-off in the next chunk
        { 48000.0, 300, 300, false, true, true },  // a note-on of velocity 0 as the note-off
        { 44100.0, 100, 101, false, true },
        { 44100.0, 511, 511, false, true },        // the block's last position
        { 88200.0, 1000, 1000, false, true },
        { 192000.0, 63, 63, false, true },
        { 48000.0, 0, 0, true, false },
        { 44100.0, 100, 101, true, false },
        { 48000.0, 5, 30, true, true },            // held for a chunk: the arpeggio starts it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.sampleRate) + " Hz, on at " + std::to_string (c.onAt) + ", off at "
                      + std::to_string (c.offAt) + (c.arpeggiator ? ", arpeggiator on" : ", arpeggiator off"));

        QuorvelleAudioProcessor processor;
        setParameter (processor, arpActive, c.arpeggiator ? 1.0f : 0.0f);
        runOneBlock (processor);
        processor.prepareToPlay (c.sampleRate, 512);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), c.onAt);
        midi.addEvent (c.offIsZeroVelocity ? juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0)
                                           : juce::MidiMessage::noteOff (1, 60),
                       c.offAt);

        auto level = 0.0f;

        // Three 512-sample blocks. The for clears the MIDI after each block, so the notes arrive
        // only in the first one, and the peak is taken on the left channel.
        for (int block = 0; block < 3; ++block, midi.clear())
        {
            juce::AudioBuffer<float> buffer (2, 512);
            processor.processBlock (buffer, midi);
            level = std::max (level, buffer.getMagnitude (0, 0, 512));
        }

        // Sounding means a peak above 0.1; not sounding means exact silence.
        if (c.sounds)
            EXPECT_GT (level, 0.1f);
        else
            EXPECT_EQ (level, 0.0f);

        EXPECT_TRUE (processor.scheduler.heldNotes.empty()) << "nothing stays held";
    }
}
