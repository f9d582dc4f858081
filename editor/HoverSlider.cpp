/*
 * Makes a rotary vertical-drag slider over 0 to 1 without a text box. It keeps isHovered in step
 * with mouse entry and exit, and still hands both events on to the base.
 */
#include "editor/HoverSlider.h"

HoverSlider::HoverSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 25);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
}

HoverSlider::~HoverSlider() = default;

void HoverSlider::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    juce::Slider::mouseEnter (event);
}

void HoverSlider::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    juce::Slider::mouseExit (event);
}

double HoverSlider::getValueProportion() const
{
    // For the 0 to 1 range set in the constructor, this is the value itself: 0.3 gives 0.3.
    return (getValue() - getMinimum()) / (getMaximum() - getMinimum());
}
