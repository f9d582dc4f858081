#include "PresetRenderer.h"

#include "processor/QuorvelleAudioProcessor.h"

namespace
{
    constexpr int blockSize = 512;
}

juce::AudioBuffer<float> PresetRenderer::renderEvents (const juce::MemoryBlock& presetFile, const juce::MidiBuffer& events,
                                                       double sampleRate, int numSamples)
{
    auto processor = std::make_unique<QuorvelleAudioProcessor>();
    processor->restorePresetFileData (presetFile);
    processor->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> output (2, numSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer blockEvents;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = std::min (blockSize, numSamples - start);
        block.setSize (2, length, false, false, true);
        block.clear();

        blockEvents.clear();
        blockEvents.addEvents (events, start, length, -start);
        processor->processBlock (block, blockEvents);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    return output;
}

juce::AudioBuffer<float> PresetRenderer::renderNote (const juce::MemoryBlock& presetFile, int velocity,
                                                     double sampleRate, int numSamples)
{
    juce::MidiBuffer events;
    events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) velocity), 0);
    events.addEvent (juce::MidiMessage::noteOff (1, 60), std::min (numSamples - 1, (int) (sampleRate * 0.1)));
    return renderEvents (presetFile, events, sampleRate, numSamples);
}
