#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text-only button in the light font and the label text colour that brightens and shows a
    pointing hand while the mouse is over it: the About box's web link. */
class LabelButton : public juce::Button
{
public:
    LabelButton();
    ~LabelButton() override;

    /** Lights the text up and shows the pointing hand. */
    void mouseEnter (const juce::MouseEvent& event) override;
    /** Dims the text again and restores the normal cursor. */
    void mouseExit (const juce::MouseEvent& event) override;

    /** Draws the button text centred, at alpha 0.9 while hovered and 0.7 otherwise, with an
        ellipsis when it does not fit. */
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    bool isHovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelButton)
};
