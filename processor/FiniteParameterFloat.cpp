/*
 * Holds the value in the range's own units in one atomic and converts to or from 0 to 1 through
 * the range on every get and set. Texts come from the attribute functions, fed with the
 * unnormalised value.
 */
#include "processor/FiniteParameterFloat.h"

#include <cmath>

FiniteParameterFloat::FiniteParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                            juce::NormalisableRange<float> normalisableRange, float defaultValueToUse,
                                            const juce::AudioParameterFloatAttributes& attributes)
    : juce::RangedAudioParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      range (normalisableRange),
      defaultValue (defaultValueToUse),
      value (defaultValueToUse),
      textOfValue (attributes.getStringFromValueFunction()),
      valueOfText (attributes.getValueFromStringFunction())
{
    // getText calls textOfValue with no check, so a text function is required; only debug builds
    // test for it here.
    jassert (textOfValue != nullptr);
}

float FiniteParameterFloat::getValue() const
{
    return convertTo0to1 (value.load (std::memory_order_relaxed));
}

void FiniteParameterFloat::setValue (float newValue)
{
    // The NaN test has to come first because the range conversion would pass a NaN through. Any
    // other input is held to the range and snapped there before it is stored.
    if (! std::isnan (newValue))
        value.store (convertFrom0to1 (newValue), std::memory_order_relaxed);
}

float FiniteParameterFloat::getDefaultValue() const
{
    // The default is kept in range units and is normalised again on each call.
    return convertTo0to1 (defaultValue);
}

int FiniteParameterFloat::getNumSteps() const
{
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String FiniteParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    return textOfValue (convertFrom0to1 (normalisedValue), maximumLength);
}

float FiniteParameterFloat::getValueForText (const juce::String& text) const
{
    // Without a parse function, getFloatValue reads the text's leading number. With the 0 to 1
    // range, "0.5" gives 0.5.
    return convertTo0to1 (valueOfText != nullptr ? valueOfText (text) : text.getFloatValue());
}
