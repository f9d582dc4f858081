/*
 * Checks `RotaryKnobSmall` painting a 48 x 48 widget: exactly two fills, the pointer first and the
 * ring over it. It also checks the pointer's direction across the value range and the brighter
 * colours while hovered. The `SmallKnob` fixture sizes the widget, and `paintAt` sets the value
 * without notification and records one paint.
 */
#include "editor/RotaryKnobSmall.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct SmallKnob : public ::testing::Test
{
    SmallKnob() { knob.setBounds (0, 0, 48, 48); }

    RecordingContext paintAt (double p)
    {
        knob.setValue (p, juce::dontSendNotification);
        return record (knob);
    }

    RotaryKnobSmall knob;
};
} // namespace

TEST_F (SmallKnob, DrawsThePointerUnderTheRingFillingTheWidget)
{
    const auto context = paintAt (0.5);

    ASSERT_EQ (context.fills.size(), 2u);
    EXPECT_EQ (describe (context.fills[0].colour), describe (juce::Colour (208, 90, 39)));
    EXPECT_EQ (describe (context.fills[1].colour), describe (juce::Colour (160, 157, 147)));

    // Ring of radius 21.5 about (24, 24), stroked 3 wide; the pointer straight up from the
    // ring's outer edge (less 0.03) to 10 pixels inside it.
    EXPECT_TRUE (near (context.fills[1].bounds(), { 1.0f, 1.0f, 46.0f, 46.0f }, 0.01f));
    // x 22.5 with width 3 centres on 24, and the top 1.03 is 24 - 22.97.
    EXPECT_TRUE (near (context.fills[0].bounds(), { 22.5f, 1.03f, 3.0f, 11.47f }));
}

TEST_F (SmallKnob, TurnsThePointerAcrossAlmostThreeQuartersOfATurnEachWay)
{
    struct Case { double p; double direction; };
    // The direction follows 1.48 p - 0.74, so 0.25 gives -0.37, a quarter of the way from -0.74 to
    // 0.74.
    const Case cases[] = { { 0.0, -0.74 }, { 0.25, -0.37 }, { 1.0, 0.74 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.p);
        const auto context = paintAt (c.p);
        const auto angle = c.direction * juce::MathConstants<double>::pi;
        const auto along = [&] (double radius)
        {
            return juce::Point<float> ((float) (24.0 + radius * std::sin (angle)), (float) (24.0 - radius * std::cos (angle)));
        };

        const auto& pointer = context.fills[0].path;
        // Two radii the pointer must reach, then one just inside its inner end and one just
        // outside the ring, which it must not touch.
        EXPECT_TRUE (pointer.contains (along (22.9)));
        EXPECT_TRUE (pointer.contains (along (12.1)));
        EXPECT_FALSE (pointer.contains (along (11.0)));
        EXPECT_FALSE (pointer.contains (along (23.3)));
    }
}

TEST_F (SmallKnob, BrightensWhileTheMouseIsOverIt)
{
    knob.mouseEnter (mouseEventAt (knob, { 24.0f, 24.0f }));
    auto context = paintAt (0.5);
    EXPECT_EQ (describe (context.fills[0].colour), describe (juce::Colour (218, 128, 88)));
    EXPECT_EQ (describe (context.fills[1].colour), describe (juce::Colour (181, 179, 171)));

    knob.mouseExit (mouseEventAt (knob, { 24.0f, 24.0f }));
    context = paintAt (0.5);
    // Only the pointer's colour is rechecked after the mouse leaves.
    EXPECT_EQ (describe (context.fills[0].colour), describe (juce::Colour (208, 90, 39)));
}
