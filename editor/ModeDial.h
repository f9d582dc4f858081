#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The six-position dial of the synthesis mode: a fixed shadow picture under the dial picture,
    turned to one of six angles. A vertical drag of 200 pixels covers the range 0 to 1. */
class ModeDial : public juce::Slider
{
public:
    ModeDial();
    ~ModeDial() override;

    /** Draws the shadow, then the dial turned to 2.5 - 0.6 x step radians about (62, 62), with
        the step 0 to 5 taken from the value. */
    void paint (juce::Graphics& g) override;

    /** The 124 x 124 dial face. */
    juce::Image dialImage;
    /** The 141 x 141 backdrop. */
    juce::Image shadowImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeDial)
};
