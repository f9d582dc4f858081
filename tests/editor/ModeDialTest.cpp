/*
 * Tests ModeDial, a rotary slider with six fixed positions. Recording its painting gives a shadow
 * image that stays still and a 124 x 124 knob image rotated about its own centre. The test reads
 * the knob's angle back from that image's transform.
 */
#include "editor/ModeDial.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

TEST (ModeDial, TurnsTheDialToOneOfSixAnglesAboutItsCentre)
{
    struct Case { double value; double angle; };
    // The value is scaled by 5.999 and cut down to a step from 0 to 5. The angle starts at 2.5 and
    // drops by 0.6 per step, down to -0.5. For example, 0.1667 x 5.999 = 1.00003 gives step 1 and
    // an angle of 1.9.
    const Case cases[] = {
        { 0.0, 2.5 },
        { 0.1667, 1.9 },
        { 1.0 / 6.0, 2.5 }, // 1/6 x 5.999 is still below 1
        { 0.333389, 1.3 },
        { 0.5, 1.3 },
        { 0.500083, 1.3 }, // 3 / 5.999 = 0.5000833...
        { 0.500084, 0.7 },
        { 0.833472, 0.1 }, // 5 / 5.999 = 0.8334722...
        { 0.833473, -0.5 },
        { 1.0, -0.5 },
    };

    ModeDial dial;
    dial.setBounds (0, 0, 141, 141);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        dial.setValue (c.value, juce::dontSendNotification);
        const auto context = record (dial);

        ASSERT_EQ (context.images.size(), 2u);
        EXPECT_EQ (context.images[0].image.getBounds(), juce::Rectangle<int> (0, 0, 141, 141));
        EXPECT_TRUE (context.images[0].transform.isIdentity()) << "the shadow stays put";
        EXPECT_EQ (context.images[1].image.getBounds(), juce::Rectangle<int> (0, 0, 124, 124));

        const auto& t = context.images[1].transform;
        // atan2 of the transform's first column gives its rotation in radians.
        EXPECT_NEAR (std::atan2 (t.mat10, t.mat00), c.angle, 1.0e-6);

        // The knob centre (62, 62) maps to itself, which shows that the rotation is about the
        // image centre.
        float x = 62.0f, y = 62.0f;
        t.transformPoint (x, y);
        EXPECT_NEAR (x, 62.0f, 1.0e-4f);
        EXPECT_NEAR (y, 62.0f, 1.0e-4f);
    }
}

TEST (ModeDial, CoversItsRangeWithTwoHundredPixelsOfDrag)
{
    ModeDial dial;

    EXPECT_EQ (dial.getMouseDragSensitivity(), 200);
    EXPECT_EQ (dial.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (dial.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (dial.getRange(), juce::Range<double> (0.0, 1.0));
}
