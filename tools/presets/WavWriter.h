#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Writes the first two channels of audio as a 16-bit stereo PCM WAV file at sampleRate,
    clipping samples to -1..1. Returns false when the file cannot be written. */
bool writeWavFile (const juce::AudioBuffer<float>& audio, double sampleRate, const juce::File& file);
