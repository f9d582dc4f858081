#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** A play head that reports a playing transport at a settable tempo, at position 0 (a VST3
    host always passes the position, and the framework's hosting asserts that it has one). */
class HostPlayHead : public juce::AudioPlayHead
{
public:
    double bpm = 120.0;

    juce::Optional<PositionInfo> getPosition() const override;
};

/** Renders numSamples of the instance's output in blocks of blockSize, handing each block the
    events of events (positions counted from the start of the render) that fall into it. */
juce::AudioBuffer<float> renderAudio (juce::AudioPluginInstance& instance, int blockSize, int numSamples,
                                      const juce::MidiBuffer& events = {});

/** The hosted parameter with the given name, or null. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name);

/** Sample positions where the output rises above threshold after having stayed below a tenth
    of it: the starts of separate notes. */
std::vector<int> findOnsets (const juce::AudioBuffer<float>& audio, float threshold);

/** The largest absolute sample of both channels; NaN when any sample is not finite. */
float peakLevel (const juce::AudioBuffer<float>& audio);

/** The preset name an instance saves with a project. The framework publishes no program list
    for a single program, so a host sees the name only inside the saved state. */
juce::String presetNameOf (juce::AudioPluginInstance& instance);

/** Where the plug-in looks for its default preset, "Berlin Club Kick" of "Kicks - Hard", in the
    current user's folder. */
juce::File defaultPresetFile();
