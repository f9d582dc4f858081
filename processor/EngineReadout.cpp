#include "processor/EngineReadout.h"

#include "engine/NoteScheduler.h"
#include "engine/NoteValue.h"
#include "engine/StereoDelay.h"

void EngineReadout::publishArpeggiator (const NoteScheduler& scheduler) noexcept
{
    arpSpeed.store (scheduler.speedValue, std::memory_order_relaxed);
    arpSync.store (scheduler.sync, std::memory_order_relaxed);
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

    return juce::String ((int) NoteScheduler::freeStepMs (speed)) + " ms";
}

juce::String EngineReadout::getDelayTimeText (bool right) const
{
    return StereoDelay::timeText ((right ? delayTimeR : delayTimeL).load (std::memory_order_relaxed),
                                  delaySync.load (std::memory_order_relaxed));
}
