#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

class NoteScheduler;
class StereoDelay;

/**
    The engine values behind the editor's readout texts that are not parameter values: the
    arpeggiator's speed and sync as the scheduler holds them, and voice 0's stored delay times
    and sync.

    The thread that owns the engine publishes them after each change it applies; the editor's
    timer makes the texts from the published copies, so it never reads the engine's own fields
    while the audio thread writes them.
*/
class EngineReadout
{
public:
    /** Publishes the scheduler's speed value and sync switch; engine-owning thread. */
    void publishArpeggiator (const NoteScheduler& scheduler) noexcept;

    /** Publishes a delay's stored times and sync switch; engine-owning thread. */
    void publishDelay (const StereoDelay& delay) noexcept;

    /** The arpeggiator speed text: the synced note value (e.g. "1/4D"), or the free step length
        in whole milliseconds (e.g. "283 ms"). Any thread; allocates. */
    juce::String getArpSpeedText() const;

    /** The delay time text of the left or right side: the synced note value, or the free time
        in whole milliseconds. Any thread; allocates. */
    juce::String getDelayTimeText (bool right) const;

private:
    std::atomic<float> arpSpeed { 0.0f };
    std::atomic<bool> arpSync { false };
    std::atomic<float> delayTimeL { 0.0f };
    std::atomic<float> delayTimeR { 0.0f };
    std::atomic<bool> delaySync { false };
};
