#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/**
    The instrument's float parameter: what the framework's AudioParameterFloat is to a host and
    to the parameter tree (the same range, default, step count, texts and attributes), except
    that a NaN leaves its value as it was, whoever sets it (host automation, the editor, MIDI
    learn, a restored state).

    The framework's own float parameter holds every other value to the range (an infinity
    becomes an end of it), but a NaN passes its clamp: it asserts in a debug build, stores the
    NaN, and the next save writes "nan" into the host's project. Its setValue cannot be reached
    from a derived class, so the value is kept here.
*/
class FiniteParameterFloat final : public juce::RangedAudioParameter
{
public:
    FiniteParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          juce::NormalisableRange<float> normalisableRange, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    float getValue() const override;

    /** Stores newValue held to the range and snapped to its interval; a NaN is ignored. */
    void setValue (float newValue) override;

    float getDefaultValue() const override;

    /** As the framework's float parameter: the default step count, so that a host sees a
        continuous parameter whatever the range's interval. */
    int getNumSteps() const override;

    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

private:
    const juce::NormalisableRange<float> range;
    const float defaultValue;
    std::atomic<float> value;
    const std::function<juce::String (float, int)> textOfValue;
    const std::function<float (const juce::String&)> valueOfText;
};
