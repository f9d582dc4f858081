#pragma once

#include "editor/HoverSlider.h"

/** The small rotary knob: a ring and a pointer, brightened while the mouse is over it. Values
    change by vertical drags over the range 0 to 1. */
class RotaryKnobSmall : public HoverSlider
{
public:
    RotaryKnobSmall();
    ~RotaryKnobSmall() override;

    /** Draws the pointer turned to the value, then the ring over it. */
    void paint (juce::Graphics& g) override;

    /** Line width of the ring and the pointer; it also sets the radius and the pointer's
        travel. */
    double strokeThickness = 3.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobSmall)
};
