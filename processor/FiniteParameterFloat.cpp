#include "processor/FiniteParameterFloat.h"

#include <cmath>

FiniteParameterFloat::FiniteParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                                            juce::NormalisableRange<float> normalisableRange, float defaultValue,
                                            const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, parameterName, normalisableRange, defaultValue, attributes),
      lastNumber (defaultValue)
{
}

void FiniteParameterFloat::valueChanged (float newValue)
{
    if (! std::isnan (newValue))
    {
        lastNumber.store (newValue, std::memory_order_relaxed);
        return;
    }

    // The framework's own setValue stores without telling anyone; the listeners that the NaN's
    // change is about to reach then read the number back.
    static_cast<juce::AudioProcessorParameter&> (*this).setValue (convertTo0to1 (lastNumber.load (std::memory_order_relaxed)));
}
