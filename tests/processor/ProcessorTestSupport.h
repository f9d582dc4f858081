#pragma once

#include "processor/ParameterIndices.h"
#include "processor/QuorvelleAudioProcessor.h"

#include <gtest/gtest.h>

using namespace ParameterIndex;

/** A processor with helpers to drive it as a host would, from the test's own thread. */
class ProcessorTest : public testing::Test
{
protected:
    QuorvelleAudioProcessor processor;

    /** Sets a parameter as the editor or a host would (the change is handed to the engine at the
        next audio callback). */
    void setParameter (int index, float value)
    {
        processor.getParameters()[index]->setValueNotifyingHost (value);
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
