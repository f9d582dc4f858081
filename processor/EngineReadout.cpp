#include "processor/EngineReadout.h"

#include "engine/NoteScheduler.h"
#include "engine/NoteValue.h"
#include "engine/StereoDelay.h"

#include <cmath>

void EngineReadout::publishArpeggiator (const NoteScheduler& scheduler) noexcept
{
    arpSpeed.store (scheduler.speedValue.load (std::memory_order_relaxed), std::memory_order_relaxed);
    arpSync.store (scheduler.sync.load (std::memory_order_relaxed), std::memory_order_relaxed);
}

void EngineReadout::publishDelay (const StereoDelay& delay) noexcept
{
    delayTimeL.store (delay.timeL, std::memory_order_relaxed);
    delayTimeR.store (delay.timeR, std::memory_order_relaxed);
    delaySync.store (delay.sync, std::memory_order_relaxed);
}

juce::String EngineReadout::getArpSpeedText() const
{
    const auto speed = arpSpeed.load (std::memory_order_relaxed);

    if (arpSync.load (std::memory_order_relaxed))
        return NoteValue::fromNormalised (speed).toString();

    // The free step length in single precision, as the scheduler computes it.
    const auto ms = (std::pow (10.0f, speed) - 1.0f) * 0.111111112f * 970.0f + 50.0f;
    return juce::String ((int) ms) + " ms";
}

juce::String EngineReadout::getDelayTimeText (bool right) const
{
    const auto time = (right ? delayTimeR : delayTimeL).load (std::memory_order_relaxed);

    if (delaySync.load (std::memory_order_relaxed))
        return NoteValue::fromNormalised (time).toString();

    // The free delay time in single precision, as the stereo delay computes it.
    const auto ms = (std::pow (10.0f, 2.0f * time) - 1.0f) * 0.0101010101f * 970.0f + 30.0f;
    return juce::String ((int) ms) + " ms";
}
