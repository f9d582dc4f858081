#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A filled triangle pointing left or right, in the label text colour: the preset arrows. */
class TriangleButton : public juce::Button
{
public:
    TriangleButton();
    ~TriangleButton() override;

    /** Fills the triangle over the whole widget, at alpha 0.7 when highlighted and 0.5
        otherwise. */
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Points left (the tip at the left edge) instead of right. */
    bool pointsLeft = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriangleButton)
};
