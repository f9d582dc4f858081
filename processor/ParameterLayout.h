#pragma once

#include "engine/ParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The 51 automatable parameters as the host sees them: their range, step, defaults and texts.

    Every parameter is a float from 0 to 1 in steps of 0.0001 whose position in the layout is its
    index in the engine's parameter table, so the framework's parameter numbering, the engine's
    indices, the MIDI-learn map and the editor all agree.
*/
struct ParameterLayout
{
    /** The text the host shows for parameter index at a normalised value, cut to its first
        maximumLength characters (empty when maximumLength is 0 or less). */
    static juce::String hostText (int index, float value, int maximumLength);
};

/** Makes the 51 parameters in index order, registers listener on each before the parameter tree
    takes them over, and returns them as a layout for the tree. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorParameter::Listener& listener);
