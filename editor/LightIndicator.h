#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A round lamp whose red glows with a level: dark red at 0, bright red at 1. A bipolar lamp
    takes levels from -1 to 1. The owner writes level and repaints. */
class LightIndicator : public juce::Component
{
public:
    LightIndicator();
    ~LightIndicator() override;

    /** Draws the base picture, the light for the level (clamped to 0..1 after the bipolar
        mapping) and a dark ring around it. */
    void paint (juce::Graphics& g) override;

    /** The level shown: 0 to 1, or -1 to 1 when bipolar; values beyond are clamped. */
    float level = 0.0f;
    /** The 24 x 24 base picture under the light. */
    juce::Image baseImage;
    /** Maps -1..1 onto the lamp's 0..1. */
    bool bipolar = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LightIndicator)
};
