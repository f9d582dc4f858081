#pragma once

#include "processor/ParameterIndices.h"
#include "processor/QuorvelleAudioProcessor.h"

#include <gtest/gtest.h>

#include <string>

using namespace ParameterIndex;

/** Sets a parameter as the editor or a host would: from a thread other than the audio thread,
    the change is handed to the engine at the next audio callback. */
inline void setParameter (QuorvelleAudioProcessor& processor, int index, float value)
{
    processor.getParameters()[index]->setValueNotifyingHost (value);
}

/** A state block around bytes (any bytes, valid UTF-8 or not), with their length in the length
    field unless lengthField gives another. */
inline juce::MemoryBlock blockWithBytes (const std::string& bytes, int lengthField = -1)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (lengthField >= 0 ? lengthField : (int) bytes.size());
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The XML text inside a state block that the processor wrote. */
inline juce::String xmlOfState (const juce::MemoryBlock& block)
{
    return juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8));
}

/** A state block around xmlText's UTF-8, as blockWithBytes. */
inline juce::MemoryBlock blockWithXml (const juce::String& xmlText, int lengthField = -1)
{
    return blockWithBytes (xmlText.toStdString(), lengthField);
}

/** Runs one short host block, in which the audio thread takes over what other threads handed to
    it (parameter values, a voice reset). */
inline void runOneBlock (QuorvelleAudioProcessor& processor)
{
    processor.prepareToPlay (192000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

/** Starts a note on voice 0 directly, so that a later reset has something to silence. */
inline void soundVoiceZero (QuorvelleAudioProcessor& processor)
{
    processor.triggerVoice (0, 60, 1.0f);
    ASSERT_GT (processor.voices[0].ampEnv.value, 0.0f);
}

/** Lets one block hand over a requested reset, then tells whether voice 0 fell silent. */
inline bool voicesWereReset (QuorvelleAudioProcessor& processor)
{
    runOneBlock (processor);
    return processor.voices[0].ampEnv.value == 0.0f;
}

/** A processor with helpers to drive it as a host would, from the test's own thread. */
class ProcessorTest : public testing::Test
{
protected:
    QuorvelleAudioProcessor processor;

    void setParameter (int index, float value)
    {
        ::setParameter (processor, index, value);
    }

    /** Runs one audio callback of numSamples; returns the rendered stereo block. */
    juce::AudioBuffer<float> render (int numSamples, juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (midi.isEmpty()) << "every event is consumed";
        return buffer;
    }

    /** Sets a parameter and lets one short audio callback hand it to the engine. */
    void route (int index, float value)
    {
        setParameter (index, value);
        render (1);
    }

    static juce::MidiBuffer midiAt (const juce::MidiMessage& message, int position)
    {
        juce::MidiBuffer midi;
        midi.addEvent (message, position);
        return midi;
    }

    static float peak (const juce::AudioBuffer<float>& buffer, int start = 0)
    {
        auto level = 0.0f;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            level = std::max (level, buffer.getMagnitude (channel, start, buffer.getNumSamples() - start));

        return level;
    }
};
