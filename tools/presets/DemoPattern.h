#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A short groove through several categories of the library (about 16 s at 120 BPM) with repeated
    notes, accents, ghost notes, a tom fill and a snare roll: each part is one preset played by
    its own instance, and the parts are mixed and brought to -1 dBFS.
    libraryFolder holds <category>/<name>.xml. A missing preset file leaves its part silent.
*/
juce::AudioBuffer<float> renderDemoPattern (const juce::File& libraryFolder, double sampleRate);
