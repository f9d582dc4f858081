#pragma once

#include "editor/HoverSlider.h"

/** The vertical fader: a dark track above the value, an accent track below it and the cap
    image riding on the boundary, brightened while the mouse is over it. Values change by
    vertical drags over the range 0 to 1. */
class SliderQuorvelle : public HoverSlider
{
public:
    SliderQuorvelle();
    ~SliderQuorvelle() override;

    /** Draws the two track bars on the centre line x = 33 between y = 20 and the height less
        28, then the cap at its own size from x = 0. */
    void paint (juce::Graphics& g) override;

    /** The fader cap, decoded once from the embedded picture. */
    juce::Image capImage;
    /** Width of the track bars in pixels. */
    double trackWidth = 6.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderQuorvelle)
};
