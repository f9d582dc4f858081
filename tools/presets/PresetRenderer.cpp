/*
 * renderNote and renderHits turn hits into note-on and note-off pairs on note 60. renderEvents
 * then plays those events through a new processor, restored from the preset file and prepared for
 * the rate, one block at a time.
 */
#include "PresetRenderer.h"

#include "processor/QuorvelleAudioProcessor.h"

#include <cmath>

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
        // The last block may be shorter than 512, and avoiding reallocation keeps the same memory
        // for it. Clearing is needed because the buffer still holds the previous block's output.
        block.setSize (2, length, false, false, true);
        block.clear();

        blockEvents.clear();
        // Takes the events inside this block's range and shifts them to its start: an event at
        // sample 1000 lands at offset 488 of the block that starts at 512.
        blockEvents.addEvents (events, start, length, -start);
        processor->processBlock (block, blockEvents);

        // The blocks cover 0 to numSamples, so every sample of output is written.
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);
    }

    return output;
}

juce::AudioBuffer<float> PresetRenderer::renderNote (const juce::MemoryBlock& presetFile, int velocity,
                                                     double sampleRate, int numSamples)
{
    // A single hit at 0 s, so the note is released after 0.1 s.
    return renderHits (presetFile, { { 0.0, velocity } }, sampleRate, numSamples);
}

juce::AudioBuffer<float> PresetRenderer::renderHits (const juce::MemoryBlock& presetFile, const std::vector<Hit>& hits,
                                                     double sampleRate, int numSamples)
{
    constexpr double heldSeconds = 0.1;
    juce::MidiBuffer events;

    for (size_t i = 0; i < hits.size(); ++i)
    {
        const auto start = (int) std::lround (hits[i].seconds * sampleRate);
        auto release = hits[i].seconds + heldSeconds;

        // Each note is held 0.1 s or up to the middle of the gap before the next hit, whichever
        // comes first. Sixteenths at 120 BPM are 0.125 s apart, so each is released at 0.0625 s.
        // This rule reads the hits as sorted by time.
        if (i + 1 < hits.size())
            release = std::min (release, 0.5 * (hits[i].seconds + hits[i + 1].seconds));

        events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) hits[i].velocity), start);
        // Clamped to the last sample, so a release past the end of the render still falls inside
        // it.
        events.addEvent (juce::MidiMessage::noteOff (1, 60),
                         std::min (numSamples - 1, (int) std::lround (release * sampleRate)));
    }

    return renderEvents (presetFile, events, sampleRate, numSamples);
}
