/*
 * Checks how `RotaryKnobBf` paints in a 68 x 80 widget: four fills in order (track arc, value arc,
 * ring, pointer), all inside the top 68 x 68. It also checks how the arcs split and the pointer
 * turns as the value changes, and that the colours brighten on hover. The `LargeKnob` fixture
 * sizes the widget, and `paintAt` sets the value and records one paint. `onArc` and the `tip`
 * lambda compute expected points about the centre (34, 34).
 */
#include "editor/RotaryKnobBf.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The `uint8` casts select the byte-alpha constructor, so 117 is out of 255 rather than a float
// proportion.
const juce::Colour track ((juce::uint8) 102, 102, 102, (juce::uint8) 117);
const juce::Colour value (208, 90, 39);
const juce::Colour ring (160, 157, 147);

/** The editor's large knob: 68 x 80, of which the top 68 x 68 holds the drawing. */
struct LargeKnob : public ::testing::Test
{
    LargeKnob() { knob.setBounds (0, 0, 68, 80); }

    RecordingContext paintAt (double p)
    {
        // Sets the value without notifying listeners. Each call records a fresh paint, so fills
        // never accumulate across calls.
        knob.setValue (p, juce::dontSendNotification);
        return record (knob);
    }

    RotaryKnobBf knob;
};

/** The point on the arcs' centre line at an angle clockwise from 12 o'clock. */
juce::Point<float> onArc (double angle)
{
    // Angle 0 gives (34, 2.5) and angle pi/2 gives (65.5, 34), on the arcs' centre line at radius
    // 31.5.
    return { (float) (34.0 + 31.5 * std::sin (angle)), (float) (34.0 - 31.5 * std::cos (angle)) };
}
} // namespace

TEST_F (LargeKnob, DrawsTrackValueRingAndPointerInTheTopSquare)
{
    const auto context = paintAt (0.5);

    ASSERT_EQ (context.fills.size(), 4u);
    EXPECT_EQ (describe (context.fills[0].colour), describe (track));
    EXPECT_EQ (describe (context.fills[1].colour), describe (value));
    EXPECT_EQ (describe (context.fills[2].colour), describe (ring));
    EXPECT_EQ (describe (context.fills[3].colour), describe (ring)) << "the pointer keeps the ring's colour";

    // Ring of radius 22.5 about (34, 34), stroked 3 wide.
    EXPECT_TRUE (near (context.fills[2].bounds(), { 10.0f, 10.0f, 48.0f, 48.0f }, 0.01f));

    for (const auto& fill : context.fills)
        EXPECT_LE (fill.bounds().getBottom(), 68.0f) << "the bottom 12 rows stay free for the caption";
}

TEST_F (LargeKnob, SplitsTheArcAtTheValueAndTurnsThePointerWithIt)
{
    const auto pi = juce::MathConstants<double>::pi;

    struct Case
    {
        double p;
        std::vector<double> trackAngles, valueAngles;
        juce::Point<float> pointerTip;
    };

    // The pointer's tip lies at radius 23.97 (the ring's outer edge less 0.03) in the direction
    // (1.48 p - 0.74) pi.
    const auto tip = [] (double direction)
    {
        // The direction 1.48 p - 0.74 gives -0.74, 0 and 0.74 for the three cases.
        return juce::Point<float> ((float) (34.0 + 23.97 * std::sin (direction * juce::MathConstants<double>::pi)),
                                   (float) (34.0 - 23.97 * std::cos (direction * juce::MathConstants<double>::pi)));
    };

    // At 0 the whole arc is track; at 1 it is all value. At 0.5 it splits at 12 o'clock: value
    // runs anticlockwise of the top and track clockwise of it. The probes stay 0.05 pi clear of
    // the split.
    const Case cases[] = {
        { 0.0, { -0.74 * pi, 0.0, 0.74 * pi }, {}, tip (-0.74) },
        { 0.5, { 0.05 * pi, 0.74 * pi }, { -0.74 * pi, -0.05 * pi }, tip (0.0) },
        { 1.0, {}, { -0.74 * pi, 0.0, 0.74 * pi }, tip (0.74) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.p);
        const auto context = paintAt (c.p);
        ASSERT_EQ (context.fills.size(), 4u);

        const auto& trackPath = context.fills[0].path;
        const auto& valuePath = context.fills[1].path;

        for (auto angle : c.trackAngles)
        {
            EXPECT_TRUE (trackPath.contains (onArc (angle))) << angle / pi;
            EXPECT_FALSE (valuePath.contains (onArc (angle))) << angle / pi;
        }

        for (auto angle : c.valueAngles)
        {
            EXPECT_TRUE (valuePath.contains (onArc (angle))) << angle / pi;
            EXPECT_FALSE (trackPath.contains (onArc (angle))) << angle / pi;
        }

        // Both arcs end at +-0.75 pi: nothing is drawn just beyond.
        for (auto angle : { -0.76 * pi, 0.76 * pi, pi })
        {
            EXPECT_FALSE (trackPath.contains (onArc (angle)));
            EXPECT_FALSE (valuePath.contains (onArc (angle)));
        }

        const auto pointer = context.fills[3].bounds();
        // The 1.6 margin covers half of the 3-pixel stroke plus rounding.
        EXPECT_TRUE (pointer.expanded (1.6f).contains (c.pointerTip)) << describe (pointer);
        // Scales the tip's offset from the centre down to radius 11.5, near the pointer's inner
        // end, so the bounds must cover the pointer's whole length along its direction.
        EXPECT_TRUE (pointer.expanded (1.6f).contains (34.0f + (c.pointerTip.x - 34.0f) * 11.5f / 23.97f,
                                                       34.0f + (c.pointerTip.y - 34.0f) * 11.5f / 23.97f));
    }
}

TEST_F (LargeKnob, PointsStraightUpAtHalfTravel)
{
    const auto context = paintAt (0.5);

    // From the ring's outer edge (less 0.03) to 10 pixels inside its radius, 3 wide.
    EXPECT_TRUE (near (context.fills[3].bounds(), { 32.5f, 10.03f, 3.0f, 11.47f }));
}

TEST_F (LargeKnob, BrightensWhileTheMouseIsOverIt)
{
    struct Case { const char* name; bool over; juce::Colour track, value, ring; };
    const Case cases[] = {
        { "entered", true, juce::Colour ((juce::uint8) 115, 115, 115, (juce::uint8) 117), juce::Colour (218, 128, 88), juce::Colour (181, 179, 171) },
        { "left", false, track, value, ring },
    };

    // The cases run in order, so "left" checks that the mouse leaving restores the base colours
    // after the "entered" case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.over)
            knob.mouseEnter (mouseEventAt (knob, { 30.0f, 30.0f }));
        else
            knob.mouseExit (mouseEventAt (knob, { 30.0f, 30.0f }));

        EXPECT_EQ (knob.isHovered, c.over);

        const auto context = paintAt (0.5);
        ASSERT_EQ (context.fills.size(), 4u);
        EXPECT_EQ (describe (context.fills[0].colour), describe (c.track));
        EXPECT_EQ (describe (context.fills[1].colour), describe (c.value));
        EXPECT_EQ (describe (context.fills[2].colour), describe (c.ring));
        EXPECT_EQ (describe (context.fills[3].colour), describe (c.ring));
    }
}
