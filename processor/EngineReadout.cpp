/*
 * Keeps relaxed atomic copies of the arpeggiator speed and sync and of the two delay times and the
 * delay sync. follow writes them from any thread, and the text getters read them. Each getter
 * loads its values separately, so a text made while a change is under way can mix an old value
 * with a new one.
 */
#include "processor/EngineReadout.h"

#include "engine/NoteScheduler.h"
#include "engine/NoteValue.h"
#include "engine/ParameterModel.h"
#include "engine/StereoDelay.h"
#include "processor/ParameterIndices.h"

void EngineReadout::follow (int index, float value) noexcept
{
    switch (index)
    {
        case ParameterIndex::arpSpeed:
            arpSpeed.store (value, std::memory_order_relaxed);
            break;

        case ParameterIndex::arpSync:
            // Any nonzero value counts as synced here, while delaySync below needs at least 0.5.
            arpSync.store (value != 0.0f, std::memory_order_relaxed);
            break;

        case ParameterIndex::delayLeft:
        case ParameterIndex::delayRight:
        {
            // The stored delay time is the converted value for this index, not the normalised one,
            // and getDelayTimeText hands it on in that form.
            const auto time = (float) convertParameterValue (value, index);

            // A converted time of 0 or less stores nothing, so the readout keeps the last positive
            // time.
            if (time > 0.0f)
                (index == ParameterIndex::delayLeft ? delayTimeL : delayTimeR).store (time, std::memory_order_relaxed);

            break;
        }

        case ParameterIndex::delaySync:
            delaySync.store (value >= 0.5f, std::memory_order_relaxed);
            break;

        default:
            break;
    }
}

juce::String EngineReadout::getArpSpeedText() const
{
    const auto speed = arpSpeed.load (std::memory_order_relaxed);

    if (arpSync.load (std::memory_order_relaxed))
        return NoteValue::fromNormalised (speed).toString();

    // The cast truncates: a step of 283.9 ms reads "283 ms".
    return juce::String ((int) NoteScheduler::freeStepMs (speed)) + " ms";
}

juce::String EngineReadout::getDelayTimeText (bool right) const
{
    return StereoDelay::timeText ((right ? delayTimeR : delayTimeL).load (std::memory_order_relaxed),
                                  delaySync.load (std::memory_order_relaxed));
}
