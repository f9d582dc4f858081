#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** An on/off switch drawn as one frame of a two-frame picture (top frame off, bottom frame on),
    horizontal or vertical. A click flips its toggle state. */
class ToggleBitmapSwitch : public juce::ToggleButton
{
public:
    ToggleBitmapSwitch();
    ~ToggleBitmapSwitch() override;

    /** Draws the frame for the toggle state at its own size from the top-left corner. */
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Selects the vertical picture; set by the owner before the switch is shown. */
    bool isVertical = false;
    /** Two frames of 84 x 50. */
    juce::Image horizontalImage;
    /** Two frames of 44 x 61. */
    juce::Image verticalImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleBitmapSwitch)
};
