#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Plays preset files the way a host would: a fresh plug-in instance restored from the file's
    text, driven through its audio callback at a host rate.
*/
namespace PresetRenderer
{
    /** One note (60) at velocity (1 to 127) played at the first sample: numSamples of stereo
        output at sampleRate, in blocks of 512. */
    juce::AudioBuffer<float> renderNote (const juce::MemoryBlock& presetFile, int velocity,
                                         double sampleRate, int numSamples);

    /** The preset's output for the given note-ons (note 60, velocity in the event) at sampleRate:
        numSamples of stereo output, in blocks of 512. */
    juce::AudioBuffer<float> renderEvents (const juce::MemoryBlock& presetFile, const juce::MidiBuffer& events,
                                           double sampleRate, int numSamples);
}
