#include "processor/ParameterLayout.h"

const float ParameterLayout::ParameterLayout::defaultValues[numParameters] = {
    0.0f,  0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.5f,  // Mode .. LfoWaveform
    0.5f,  0.82f, 1.0f, 0.0f, 0.0f,                              // SampleAndHold .. NotePitch
    0.5f,  0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,             // XFreqB .. XFbE
    0.0f,  0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f,             // MatrixShFilter .. PitchBend
    0.5f,  0.5f, 0.5f, 0.5f, 0.5f,                               // ArpRepeat .. ArpActive
    0.0f,  0.0f, 1.0f, 0.0f, 0.5f, 0.5f,                         // FxFold .. FxHigh
    0.5f,  0.5f, 0.5f, 0.5f, 0.0f, 0.0f,                         // DelayLeft .. DelaySync
    0.0f,  0.0f, 0.0f                                            // PolyMode, RetriggerLfo, ClickMode
};

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorParameter::Listener& listener)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int index = 0; index < numParameters; ++index)
    {
        const auto attributes = juce::AudioParameterFloatAttributes()
                                    .withCategory (juce::AudioProcessorParameter::genericParameter)
                                    .withStringFromValueFunction ([index] (float value, int maximumLength)
                                                                  { return ParameterLayout::hostText (index, value, maximumLength); });

        auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { parameterIds[index], 1 },
                                                                      parameterNames[index],
                                                                      juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f),
                                                                      ParameterLayout::defaultValues[index],
                                                                      attributes);
        parameter->addListener (&listener);
        layout.add (std::move (parameter));
    }

    return layout;
}

juce::String ParameterLayout::hostText (int index, float value, int maximumLength)
{
    if (maximumLength <= 0)
        return {};

    return parameterValueToText (value, index).substring (0, maximumLength);
}
