#pragma once

#include "editor/HoverSlider.h"

/** The large rotary knob: a track arc, a value arc, a ring and a pointer, drawn in the top
    width x width square of the widget and brightened while the mouse is over it. Values change
    by vertical drags over the range 0 to 1. */
class RotaryKnobBf : public HoverSlider
{
public:
    RotaryKnobBf();
    ~RotaryKnobBf() override;

    /** Draws the arcs from -0.75 pi to +0.75 pi (value part in the accent), the ring and the
        pointer turned to the value. */
    void paint (juce::Graphics& g) override;

    /** Line width of the arcs, the ring and the pointer; it also sets the radii and the
        pointer's travel. */
    double strokeThickness = 3.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryKnobBf)
};
