#include "engine/NoteScheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
    struct PlayedNote
    {
        int voice;
        int note;
        float velocity;
    };

    class NoteSchedulerTest : public ::testing::Test
    {
    protected:
        NoteSchedulerTest()
        {
            scheduler.onNote = [this] (int voice, int note, float velocity)
            {
                played.push_back ({ voice, note, velocity });
            };
        }

        // The notes that one chunk of n samples starts.
        std::vector<PlayedNote> chunk (int n = 64)
        {
            played.clear();
            scheduler.advance (n);
            return played;
        }

        std::vector<int> notesOfChunks (int numChunks, int n)
        {
            std::vector<int> notes;

            for (int i = 0; i < numChunks; ++i)
                for (const auto& p : chunk (n))
                    notes.push_back (p.note);

            return notes;
        }

        // Arpeggiator on, one step per chunk of stepSamples.
        void startArpeggiator (int repeats, int octaves)
        {
            scheduler.arpActive = true;
            scheduler.repeats = repeats;
            scheduler.octaves = octaves;
            scheduler.setSpeed (0.0f);
        }

        NoteScheduler scheduler;
        std::vector<PlayedNote> played;
    };
}

TEST_F (NoteSchedulerTest, WithoutArpeggiatorEveryNoteStartsOnceAtTheNextChunk)
{
    scheduler.addHeldNote (60, 1.0f);
    scheduler.addHeldNote (62, 0.5f);
    scheduler.addHeldNote (64, 0.25f);

    const auto notes = chunk();

    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (notes[0].note, 60);
    EXPECT_EQ (notes[1].note, 62);
    EXPECT_EQ (notes[2].note, 64);
    EXPECT_EQ (notes[1].velocity, 0.5f);
    EXPECT_TRUE (scheduler.heldNotes.empty());
    EXPECT_TRUE (chunk().empty());
}

TEST_F (NoteSchedulerTest, MonoUsesVoiceZeroAndPolyTakesTheVoicesInTurn)
{
    // Each row is one chunk: the mode, the notes that arrive in it and the voices they get.
    const struct { bool poly; std::vector<int> notes; std::vector<int> voices; } chunks[] = {
        { false, { 60, 61 }, { 0, 0 } },
        { true, { 62, 63, 64 }, { 1, 2, 3 } },  // the first poly note after mono goes to voice 1
        { true, { 65, 66 }, { 0, 1 } },
        { false, { 67 }, { 0 } },
        { true, { 68 }, { 1 } },
    };

    for (const auto& c : chunks)
    {
        scheduler.poly = c.poly;

        for (auto note : c.notes)
            scheduler.addHeldNote (note, 1.0f);

        const auto notes = chunk();
        ASSERT_EQ (notes.size(), c.voices.size());

        for (size_t i = 0; i < notes.size(); ++i)
        {
            EXPECT_EQ (notes[i].note, c.notes[i]);
            EXPECT_EQ (notes[i].voice, c.voices[i]) << "note " << c.notes[i];
        }
    }
}

TEST_F (NoteSchedulerTest, WithoutArpeggiatorTheArpeggioCountersStandStill)
{
    scheduler.running = true;
    scheduler.countdown = 500;
    scheduler.noteIndex = 2;
    scheduler.repeatCount = 1;
    scheduler.octave = 1;

    scheduler.addHeldNote (60, 1.0f);
    chunk();

    EXPECT_TRUE (scheduler.running);
    EXPECT_EQ (scheduler.countdown, 500);
    EXPECT_EQ (scheduler.noteIndex, 2);
    EXPECT_EQ (scheduler.repeatCount, 1);
    EXPECT_EQ (scheduler.octave, 1);
}

TEST_F (NoteSchedulerTest, ArpeggioRepeatsEachNoteThenClimbsTheOctaves)
{
    startArpeggiator (2, 2);
    scheduler.addHeldNote (60, 1.0f);
    scheduler.addHeldNote (64, 1.0f);

    EXPECT_EQ (notesOfChunks (10, scheduler.stepSamples),
               (std::vector<int> { 60, 60, 64, 64, 72, 72, 76, 76, 60, 60 }));
}

TEST_F (NoteSchedulerTest, ArpeggioSoundsAtOnceAndThenOnTheChunkGrid)
{
    // 50 ms at 2000 Hz is a step of 100 samples: with 64-sample chunks the 36 samples the second
    // chunk overshoots are dropped, so the note sounds every second chunk (128 samples).
    scheduler.sampleRate = 2000;
    startArpeggiator (1, 1);
    ASSERT_EQ (scheduler.stepSamples, 100);

    scheduler.addHeldNote (60, 0.75f);
    std::vector<int> soundingChunks;

    for (int i = 0; i < 8; ++i)
    {
        const auto notes = chunk (64);

        if (! notes.empty())
        {
            soundingChunks.push_back (i);
            EXPECT_EQ (notes.size(), 1u);
            EXPECT_EQ (notes[0].note, 60);
            EXPECT_EQ (notes[0].velocity, 0.75f);
        }
    }

    EXPECT_EQ (soundingChunks, (std::vector<int> { 0, 2, 4, 6 }));
}

TEST_F (NoteSchedulerTest, ReleasingEveryNoteStartsTheNextArpeggioAfresh)
{
    startArpeggiator (1, 2);
    scheduler.addHeldNote (60, 1.0f);
    scheduler.addHeldNote (64, 1.0f);
    notesOfChunks (3, scheduler.stepSamples); // 60, 64, then 72: into the second octave

    scheduler.heldNotes.clear();
    EXPECT_TRUE (chunk().empty());
    EXPECT_FALSE (scheduler.running);
    EXPECT_EQ (scheduler.countdown, 0);

    scheduler.addHeldNote (50, 1.0f);
    scheduler.addHeldNote (53, 1.0f);

    // The first step sounds in the very chunk the note arrives in, from the first note, octave 0.
    EXPECT_EQ (notesOfChunks (3, 1), (std::vector<int> { 50 }));
}

TEST_F (NoteSchedulerTest, OctavesAreNotClampedToTheMidiRange)
{
    startArpeggiator (1, 2);
    scheduler.addHeldNote (120, 1.0f);

    EXPECT_EQ (notesOfChunks (2, scheduler.stepSamples), (std::vector<int> { 120, 132 }));
}

TEST_F (NoteSchedulerTest, ArpeggioResumedWithFewerNotesStaysInsideTheList)
{
    // Four notes, arpeggio on the last one and halfway through its two repeats.
    startArpeggiator (2, 1);

    for (auto note : { 60, 62, 64, 65 })
        scheduler.addHeldNote (note, 1.0f);

    notesOfChunks (7, scheduler.stepSamples);
    ASSERT_EQ (scheduler.noteIndex, 3);
    ASSERT_EQ (scheduler.repeatCount, 0);

    // Off empties the list and keeps the counters; notes that arrive in the chunk it is switched
    // on again in continue the arpeggio, whose next step repeats the (now missing) fourth note.
    scheduler.arpActive = false;
    chunk();
    scheduler.arpActive = true;
    scheduler.addHeldNote (70, 1.0f);
    scheduler.addHeldNote (72, 1.0f);

    EXPECT_EQ (notesOfChunks (3, scheduler.stepSamples), (std::vector<int> { 72, 70, 70 }));
}

TEST_F (NoteSchedulerTest, StepLengthsAt192kHz)
{
    scheduler.sampleRate = 192000;

    const struct { bool sync; float speed; float bpm; int stepSamples; } cases[] = {
        { false, 0.0f, 120.0f, 9600 },
        { false, 1.0f, 120.0f, 195840 },
        { false, 0.5f, 120.0f, 54344 },   // 283.05 ms
        { true, 0.44f, 120.0f, 96000 },   // 1/4
        { true, 0.5f, 120.0f, 144000 },   // 1/4D, the default ArpSpeed
        { true, 0.5f, 120.9f, 144000 },   // synced lengths use whole BPM
        { true, 0.5f, 60.0f, 288000 },
        { true, 0.5f, 0.5f, 17280000 },   // below 1 BPM counts as 1 BPM
        { true, 0.5f, 0.0f, 17280000 },
        { true, 0.5f, std::numeric_limits<float>::quiet_NaN(), 17280000 },
    };

    for (const auto& c : cases)
    {
        scheduler.sync = c.sync;
        scheduler.bpm = c.bpm;
        scheduler.setSpeed (c.speed);

        EXPECT_EQ (scheduler.stepSamples, c.stepSamples) << "speed " << c.speed << " at " << c.bpm << " BPM";
        EXPECT_EQ (scheduler.speedValue, c.speed);
    }
}

TEST_F (NoteSchedulerTest, RateAndTempoTakeEffectOnlyThroughSetSpeed)
{
    scheduler.sampleRate = 192000;
    scheduler.sync = true;
    scheduler.setSpeed (0.5f);
    ASSERT_EQ (scheduler.stepSamples, 144000);

    scheduler.bpm = 60.0f;
    scheduler.sampleRate = 48000;
    EXPECT_EQ (scheduler.stepSamples, 144000);

    scheduler.setSpeed (scheduler.speedValue);
    EXPECT_EQ (scheduler.stepSamples, 72000);
}

TEST_F (NoteSchedulerTest, HeldNotesBeyondTheLimitAreDroppedWithoutGrowingTheList)
{
    const auto capacity = scheduler.heldNotes.capacity();
    EXPECT_GE (capacity, (size_t) NoteScheduler::maxHeldNotes);

    for (int i = 0; i < NoteScheduler::maxHeldNotes; ++i)
        EXPECT_TRUE (scheduler.addHeldNote (i % 128, 1.0f));

    EXPECT_FALSE (scheduler.addHeldNote (60, 1.0f));
    EXPECT_EQ (scheduler.heldNotes.size(), (size_t) NoteScheduler::maxHeldNotes);
    EXPECT_EQ (scheduler.heldNotes.capacity(), capacity);

    // Emptying the list keeps its room for the next notes.
    chunk();
    EXPECT_EQ (played.size(), (size_t) NoteScheduler::maxHeldNotes);
    EXPECT_EQ (scheduler.heldNotes.capacity(), capacity);
}

TEST_F (NoteSchedulerTest, ANoteReleasedBeforeItPlayedSoundsOnceWithoutArpeggiatorAndIsGoneWithIt)
{
    // Each row is one chunk: notes arrive and are released (in that order) before it renders.
    const struct
    {
        const char* name;
        bool arpActiveAtRelease, arpActiveAtChunk;
        std::vector<int> played, laterSteps;
    } cases[] = {
        { "arpeggiator off", false, false, { 60, 62 }, {} },
        // Released first, and the arpeggio never takes it up.
        { "arpeggiator on", true, true, { 62 }, { 62, 62, 62 } },
        // A controller may switch it on after the release, within the same chunk: the released
        // note must not hang in the arpeggio.
        { "arpeggiator switched on after the release", false, true, { 62 }, { 62, 62, 62 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        startArpeggiator (1, 1);
        scheduler.running = false;
        scheduler.arpActive = c.arpActiveAtRelease;

        scheduler.addHeldNote (60, 1.0f);
        scheduler.addHeldNote (62, 1.0f);
        scheduler.releaseNote (60);

        scheduler.arpActive = c.arpActiveAtChunk;
        std::vector<int> notes;

        for (const auto& p : chunk (scheduler.stepSamples))
            notes.push_back (p.note);

        EXPECT_EQ (notes, c.played);
        EXPECT_EQ (notesOfChunks (3, scheduler.stepSamples), c.laterSteps);

        scheduler.arpActive = false;
        chunk();
    }
}
