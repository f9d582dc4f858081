// The audio callback must never allocate: this test binary counts every operator new made on a
// thread while it is being watched.

#include "ProcessorTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    thread_local bool watchingThisThread = false;
    std::atomic<int> allocationsWatched { 0 };

    void* allocate (std::size_t size)
    {
        if (watchingThisThread)
            ++allocationsWatched;

        if (auto* memory = std::malloc (size == 0 ? 1 : size))
            return memory;

        throw std::bad_alloc();
    }

    /** Counts the allocations of the calling thread while it lives. */
    struct AllocationWatch
    {
        AllocationWatch()  { allocationsWatched = 0; watchingThisThread = true; }
        ~AllocationWatch() { watchingThisThread = false; }
        int count() const  { return allocationsWatched; }
    };
}

void* operator new (std::size_t size)                                   { return allocate (size); }
void* operator new[] (std::size_t size)                                 { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* memory) noexcept                            { std::free (memory); }
void operator delete[] (void* memory) noexcept                          { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept               { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept             { std::free (memory); }

using AudioThreadAllocationTest = ProcessorTest;

TEST_F (AudioThreadAllocationTest, TheAudioCallbackAllocatesNothingWhateverItIsGiven)
{
    processor.prepareToPlay (44100.0, 512);
    processor.startMidiLearn (2);

    // Everything the callback meets: notes beyond the held-note capacity, pitch wheel, a learned
    // controller that moves its parameter, changes and a reset handed over from this thread, a
    // block longer than one pass, in mono and in poly mode.
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    juce::AudioBuffer<float> buffer (2, 16384);

    for (int round = 0; round < 4; ++round)
    {
        midi.clear();

        for (int i = 0; i < 300; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 30 + i % 60, (juce::uint8) 90), i);

        midi.addEvent (juce::MidiMessage::pitchWheel (1, 1000 * round), 100);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20 * round), 200);
        midi.addEvent (juce::MidiMessage::noteOff (1, 40), 300);

        setParameter (polyMode, round % 2 == 0 ? 1.0f : 0.0f);
        setParameter (arpActive, round < 2 ? 1.0f : 0.0f);
        setParameter (47, 1.0f);
        processor.requestVoiceReset();

        const auto blockSize = round == 3 ? 16384 : 512;
        buffer.setSize (2, blockSize, false, false, true);

        const AllocationWatch watch;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (watch.count(), 0) << "round " << round;

        if (round == 0)
            EXPECT_EQ (processor.scheduler.heldNotes.size(), 256u - 5u) << "256 held, less the five 40s released";
    }

    EXPECT_EQ (processor.getMidiLearnController (2), 74);
}
