/*
 * Builds one FiniteParameterFloat for each index, in index order. Each parameter gets a text
 * function that captures its index and makes the text through hostText, which passes the value
 * through usableParameterValue before parameterValueToText.
 */
#include "processor/ParameterLayout.h"

#include "processor/FiniteParameterFloat.h"

#include <cmath>

namespace
{
    juce::String hostText (int index, float value, int maximumLength)
    {
        // Any length of 0 or less gives empty text before any conversion is done.
        if (maximumLength <= 0)
            return {};

        // A value of 1.7 is read as 1.0 and a NaN as 0. With a maximum length of 4, only the first
        // four characters of the text are kept.
        return parameterValueToText (usableParameterValue (value), index).substring (0, maximumLength);
    }
}

float usableParameterValue (float value) noexcept
{
    return std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorParameter::Listener& listener)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int index = 0; index < numParameters; ++index)
    {
        // The index is captured by value, so each parameter's text function keeps its own index
        // after the loop moves on.
        const auto attributes = juce::AudioParameterFloatAttributes()
                                    .withCategory (juce::AudioProcessorParameter::genericParameter)
                                    .withStringFromValueFunction ([index] (float value, int maximumLength)
                                                                  { return hostText (index, value, maximumLength); });

        auto parameter = std::make_unique<FiniteParameterFloat> (juce::ParameterID { parameterIds[index], 1 },
                                                                 parameterNames[index],
                                                                 juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f),
                                                                 (float) parameterDefaults[index],
                                                                 attributes);
        // The listener has to be added here because the layout, and then the tree, takes ownership
        // when the parameter is moved in.
        parameter->addListener (&listener);
        layout.add (std::move (parameter));
    }

    return layout;
}
