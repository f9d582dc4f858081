#pragma once

#include <juce_graphics/juce_graphics.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** One preset's note as the audition picture shows it. */
struct AuditionSound
{
    juce::String category;
    juce::String name;
    juce::AudioBuffer<float> audio; ///< a note at velocity 100, at the picture's sample rate
};

/** Draws the whole library in one picture: a row per category (in the order given), and for
    each preset its name, its peak level over time (dBFS, one scale for all) and its spectrogram
    (30 Hz to 20 kHz on a logarithmic scale) over the first 0.8 s of its note, under a key to both
    scales. Sized to be shown at half its width. */
juce::Image drawAuditionPicture (const std::vector<AuditionSound>& sounds, double sampleRate);
