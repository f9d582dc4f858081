#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The vertical fader: a dark track above the value, an accent track below it and the cap
    image riding on the boundary, brightened while the mouse is over it. Values change by
    vertical drags over the range 0 to 1. */
class SliderQuorvelle : public juce::Slider
{
public:
    SliderQuorvelle();
    ~SliderQuorvelle() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** Draws the two track bars on the centre line x = 33 between y = 20 and the height less
        28, then the cap at its own size from x = 0. */
    void paint (juce::Graphics& g) override;

    /** True while the mouse is over the fader. */
    bool isHovered = false;
    /** The fader cap, decoded once from the embedded picture. */
    juce::Image capImage;
    /** Width of the track bars in pixels. */
    double trackWidth = 6.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderQuorvelle)
};
