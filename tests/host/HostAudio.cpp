/*
 * Holds the helpers the checks share: a play head with a fixed transport, block-by-block rendering
 * with MIDI, level and onset measurement, and reading the preset name out of a saved state.
 * renderAudio is what the audio checks drive, and its output goes on to peakLevel or findOnsets. A
 * play head must be set on the instance before rendering for its tempo to reach the plug-in. None
 * of the helpers keeps state between calls.
 */
#include "HostAudio.h"

#include <cmath>
#include <limits>

juce::Optional<juce::AudioPlayHead::PositionInfo> HostPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (bpm);
    // Always at sample 0 and playing, so every render sees the transport as just started; only the
    // tempo differs between calls.
    info.setTimeInSamples (0);
    info.setIsPlaying (true);
    return info;
}

juce::AudioBuffer<float> renderAudio (juce::AudioPluginInstance& instance, int blockSize, int numSamples,
                                      const juce::MidiBuffer& events)
{
    juce::AudioBuffer<float> output (2, numSamples);
    // At least two channels, so the copy of channels 0 and 1 below always has a source; a wider
    // instance still gets all the channels it writes.
    juce::AudioBuffer<float> block (std::max (2, instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer blockEvents;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = std::min (blockSize, numSamples - start);
        // The last block may be shorter: 24000 samples in blocks of 512 end on a block of 24000 -
        // 46 * 512 = 448. Avoiding reallocation keeps the first allocation for every later block.
        block.setSize (block.getNumChannels(), length, false, false, true);
        block.clear();

        blockEvents.clear();
        // Takes the events in [start, start + length) and shifts them by -start: a note-off at
        // 20000 with blocks of 512 lands in the block starting at 19968, at offset 32.
        blockEvents.addEvents (events, start, length, -start);

        instance.processBlock (block, blockEvents);

        // Only the first two channels reach the result.
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    return output;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (128) == name)
            return parameter;

    return nullptr;
}

std::vector<int> findOnsets (const juce::AudioBuffer<float>& audio, float threshold)
{
    // A note counts as ended once the output has stayed below a tenth of the threshold for 512
    // samples, far longer than any quiet stretch of the waveform itself (a zero crossing).
    constexpr int quietSamples = 512;

    std::vector<int> onsets;
    // Armed from the start, so a note sounding at sample 0 counts as an onset.
    auto armed = true;
    auto lastAudible = 0;

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        // The louder of channels 0 and 1, so a note on either side counts.
        const auto level = std::max (std::abs (audio.getSample (0, i)), std::abs (audio.getSample (1, i)));

        if (level >= threshold * 0.1f)
            lastAudible = i;
        else if (i - lastAudible >= quietSamples)
            armed = true;

        // With threshold 0.02, an onset needs a level above 0.02, and re-arming needs 512 samples
        // in a row below 0.002.
        if (armed && level > threshold)
        {
            onsets.push_back (i);
            armed = false;
        }
    }

    return onsets;
}

float peakLevel (const juce::AudioBuffer<float>& audio)
{
    auto peak = 0.0f;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* samples = audio.getReadPointer (channel);

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            // One non-finite sample makes the whole result NaN, which fails every range comparison
            // a check makes, such as peak > 0.05f.
            if (! std::isfinite (samples[i]))
                return std::numeric_limits<float>::quiet_NaN();

            peak = std::max (peak, std::abs (samples[i]));
        }
    }

    return peak;
}

juce::String presetNameOf (juce::AudioPluginInstance& instance)
{
    // The host's state wraps the component's own block, base64-encoded, in its own XML.
    juce::MemoryBlock hostState, component;
    instance.getStateInformation (hostState);
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* encoded = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;

    // Covers a state that is not framework XML, one without the IComponent child and one whose
    // text is not valid base64.
    if (encoded == nullptr || ! component.fromBase64Encoding (encoded->getAllSubText()))
        return "(no component state)";

    // The framework's own trailer follows the block; the block's length field says where it ends.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize()))
        if (auto* name = xml->getChildByName ("PresetName"))
            return name->getAllSubText();

    // A readable component state without a PresetName child, kept apart from an unreadable state
    // by its text.
    return "(none)";
}

juce::File defaultPresetFile()
{
    // Resolved against the current user's application data folder each call, so it follows
    // whatever home the process runs with.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Brindle Fox Labs/Quorvelle/Presets/Kicks - Hard/Berlin Club Kick.xml");
}
