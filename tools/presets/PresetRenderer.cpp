#include "PresetRenderer.h"

#include "processor/QuorvelleAudioProcessor.h"

namespace
{
    constexpr int blockSize = 512;

    /** A state block around a preset file's text, as the processor's loadPreset builds it. */
    juce::MemoryBlock stateBlockOf (const juce::MemoryBlock& presetFile)
    {
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356); // "VC2!"
        block.writeInt ((int) presetFile.getSize());
        block.write (presetFile.getData(), presetFile.getSize());
        block.writeByte (0);
        return block.getMemoryBlock();
    }
}

juce::AudioBuffer<float> PresetRenderer::renderEvents (const juce::MemoryBlock& presetFile, const juce::MidiBuffer& events,
                                                       double sampleRate, int numSamples)
{
    auto processor = std::make_unique<QuorvelleAudioProcessor>();
    const auto state = stateBlockOf (presetFile);
    processor->setStateInformation (state.getData(), (int) state.getSize());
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
