// The audio callback must never allocate: this test counts every allocation made on a thread
// while it is watched. Sanitizer runtimes own operator new and offer allocation hooks instead;
// other builds replace operator new.

#include "ProcessorTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define COUNT_THROUGH_SANITIZER_HOOKS 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define COUNT_THROUGH_SANITIZER_HOOKS 1
 #endif
#endif

#if COUNT_THROUGH_SANITIZER_HOOKS
 #include <sanitizer/allocator_interface.h>
#endif

namespace
{
    thread_local bool watchingThisThread = false;
    std::atomic<int> allocationsWatched { 0 };

    void countAllocation()
    {
        if (watchingThisThread)
            ++allocationsWatched;
    }

    /** Counts the allocations of the calling thread while it lives. */
    struct AllocationWatch
    {
        AllocationWatch()  { allocationsWatched = 0; watchingThisThread = true; }
        ~AllocationWatch() { watchingThisThread = false; }
        int count() const  { return allocationsWatched; }
    };

   #if COUNT_THROUGH_SANITIZER_HOOKS
    void onMalloc (const volatile void*, std::size_t) { countAllocation(); }
    void onFree (const volatile void*) {}
    [[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
   #else
    void* allocate (std::size_t size)
    {
        countAllocation();

        if (auto* memory = std::malloc (size == 0 ? 1 : size))
            return memory;

        throw std::bad_alloc();
    }
   #endif
}

#if ! COUNT_THROUGH_SANITIZER_HOOKS
void* operator new (std::size_t size)                                   { return allocate (size); }
void* operator new[] (std::size_t size)                                 { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { countAllocation(); return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { countAllocation(); return std::malloc (size == 0 ? 1 : size); }
void operator delete (void* memory) noexcept                            { std::free (memory); }
void operator delete[] (void* memory) noexcept                          { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept               { std::free (memory); }
void operator delete[] (void* memory, std::size_t) noexcept             { std::free (memory); }
#endif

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
        {
            EXPECT_EQ (processor.scheduler.heldNotes.size(), 256u - 5u) << "256 held, less the five 40s released";
        }
    }

    EXPECT_EQ (processor.getMidiLearnController (2), 74);
}
