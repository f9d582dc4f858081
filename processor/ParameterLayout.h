#pragma once

#include "engine/ParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Makes the 51 automatable parameters as the host sees them, in index order, registers
    listener on each before the parameter tree takes them over, and returns them as a layout for
    the tree.

    Every parameter is a float from 0 to 1 in steps of 0.0001 that never holds a NaN
    (FiniteParameterFloat), with its default from parameterDefaults, and its position in the
    layout is its index in the engine's parameter table, so the framework's parameter numbering,
    the engine's indices, the MIDI-learn map and the editor all agree. Its host text is parameterValueToText cut to the length the host asks
    for (empty when that is 0 or less).
*/
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorParameter::Listener& listener);

/** value held to the normalised range 0 to 1, a NaN read as 0: what the value texts are made
    from, whatever a host or a file put into a parameter. */
float usableParameterValue (float value) noexcept;
