#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/**
    The settings behind the editor's readout texts that are not parameter values: the
    arpeggiator's speed and sync, and the delay's stored times and sync.

    They follow each parameter change when it is made, on whatever thread makes it, with the
    engine's own rules (a delay time of 0 keeps the time before it; sync follows any ArpSync
    above 0), so the texts are right at once, also while no audio runs and the engine has not
    yet taken the change over. The editor's timer makes the texts from these copies and never
    reads the engine's own fields.
*/
class EngineReadout
{
public:
    /** Follows a change of parameter index to the normalised value; the indices without a
        readout of their own are ignored. Any thread; allocation-free and lock-free. */
    void follow (int index, float value) noexcept;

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
