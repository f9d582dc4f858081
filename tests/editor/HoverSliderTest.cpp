/*
 * Checks the behaviour shared by three slider widgets that derive from HoverSlider. Each widget is
 * built by a factory in one table, and each test loops over that table under SCOPED_TRACE, so a
 * failure names the widget it came from. The tests cover the sliders' fixed setup, the hover flag
 * that mouse enter and exit switch, and how the value maps to a proportion of the range.
 */
#include "editor/HoverSlider.h"
#include "editor/RotaryKnobBf.h"
#include "editor/RotaryKnobSmall.h"
#include "editor/SliderQuorvelle.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Pairs a label for failure messages with a factory, so every test builds a fresh widget and no
// state carries over between loop passes.
struct Widget
{
    const char* name;
    std::function<std::unique_ptr<HoverSlider>()> create;
};

const Widget widgets[] = {
    { "large knob", [] { return std::make_unique<RotaryKnobBf>(); } },
    { "small knob", [] { return std::make_unique<RotaryKnobSmall>(); } },
    { "fader", [] { return std::make_unique<SliderQuorvelle>(); } },
};
} // namespace

TEST (HoverSlider, EachWidgetIsAVerticalDragSliderFromZeroToOneWithoutTextBox)
{
    for (const auto& widget : widgets)
    {
        SCOPED_TRACE (widget.name);
        const auto slider = widget.create();

        // Every widget has the same fixed setup: a 0 to 1 range with no step, a drag sensitivity
        // of 250 pixels, no text box, and no hover before any mouse event.
        EXPECT_EQ (slider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (slider->getMinimum(), 0.0);
        EXPECT_EQ (slider->getMaximum(), 1.0);
        EXPECT_EQ (slider->getInterval(), 0.0);
        EXPECT_EQ (slider->getMouseDragSensitivity(), 250);
        EXPECT_FALSE (slider->isHovered);
    }
}

TEST (HoverSlider, EachWidgetKnowsWhetherTheMouseIsOverIt)
{
    for (const auto& widget : widgets)
    {
        SCOPED_TRACE (widget.name);
        const auto slider = widget.create();
        // Gives the slider a 48 x 48 area so that the point (24, 24) used by the events lies at
        // its centre.
        slider->setBounds (0, 0, 48, 48);

        slider->mouseEnter (mouseEventAt (*slider, { 24.0f, 24.0f }));
        EXPECT_TRUE (slider->isHovered);

        slider->mouseExit (mouseEventAt (*slider, { 24.0f, 24.0f }));
        EXPECT_FALSE (slider->isHovered);
    }
}

TEST (HoverSlider, ShowsItsValueAsAProportionOfTheRange)
{
    struct Case { double minimum, maximum, value, proportion; };
    const Case cases[] = {
        { 0.0, 1.0, 0.0, 0.0 },
        { 0.0, 1.0, 1.0, 1.0 },
        { 0.0, 1.0, 0.25, 0.25 },
        { 10.0, 20.0, 15.0, 0.5 },
    };

    for (const auto& c : cases)
    {
        RotaryKnobSmall knob;
        knob.setRange (c.minimum, c.maximum, 0.0);
        knob.setValue (c.value, juce::dontSendNotification);

        // The proportion is (value - minimum) / (maximum - minimum). For example, 15 in the range
        // 10 to 20 gives 5 / 10 = 0.5.
        EXPECT_DOUBLE_EQ (knob.getValueProportion(), c.proportion) << c.value << " in " << c.minimum << " to " << c.maximum;
    }
}
