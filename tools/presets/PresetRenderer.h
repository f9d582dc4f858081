#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Plays preset files the way a host would: a fresh plug-in instance restored from the file's
    text, driven through its audio callback at a host rate.
*/
namespace PresetRenderer
{
    /** A note-on of note 60 at a moment of the render. */
    struct Hit
    {
        double seconds;
        int velocity; ///< 1 to 127
    };

    /** One note (60) at velocity (1 to 127) played at the first sample: numSamples of stereo
        output at sampleRate, in blocks of 512. */
    juce::AudioBuffer<float> renderNote (const juce::MemoryBlock& presetFile, int velocity,
                                         double sampleRate, int numSamples);

    /** The preset played as hits, one instance for all of them: numSamples of stereo output at
        sampleRate, in blocks of 512. Each note is released a little before the next hit, as a
        drummer's pad lets go. */
    juce::AudioBuffer<float> renderHits (const juce::MemoryBlock& presetFile, const std::vector<Hit>& hits,
                                         double sampleRate, int numSamples);

    /** The preset's output for the given note-ons (note 60, velocity in the event) at sampleRate:
        numSamples of stereo output, in blocks of 512. */
    juce::AudioBuffer<float> renderEvents (const juce::MemoryBlock& presetFile, const juce::MidiBuffer& events,
                                           double sampleRate, int numSamples);
}
