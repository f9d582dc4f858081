#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/**
    The instrument's float parameter: the framework's own, except that a NaN leaves its value as
    it was, whoever sets it (host automation, the editor, MIDI learn, a restored state).

    The framework holds every other value to the range (an infinity becomes an end of it), but a
    NaN passes its clamp and would be stored, then saved with the host's project as "nan".
*/
class FiniteParameterFloat final : public juce::AudioParameterFloat
{
public:
    FiniteParameterFloat (const juce::ParameterID& parameterID, const juce::String& parameterName,
                          juce::NormalisableRange<float> normalisableRange, float defaultValue,
                          const juce::AudioParameterFloatAttributes& attributes);

protected:
    /** Remembers a number; for a NaN, which the framework has stored by the time it calls this,
        puts the last number back at once. */
    void valueChanged (float newValue) override;

private:
    std::atomic<float> lastNumber;
};
