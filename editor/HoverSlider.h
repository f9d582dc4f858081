#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The common ground of the knobs and the fader: a slider without a text box that changes its
    value by vertical drags over 0 to 1 and remembers whether the mouse is over it, so that its
    paint can brighten. */
class HoverSlider : public juce::Slider
{
public:
    HoverSlider();
    ~HoverSlider() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** The value as a proportion of the range: 0 at the minimum, 1 at the maximum. */
    double getValueProportion() const;

    /** True while the mouse is over the widget. The slider base repaints on entry and exit,
        so the handlers need not. */
    bool isHovered = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverSlider)
};
