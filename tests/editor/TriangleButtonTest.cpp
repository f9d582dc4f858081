/*
 * Checks that `TriangleButton` fills one triangle in its label text colour: alpha 128 normally,
 * 178 when highlighted. The triangle points left or right and uses the button's local coordinates.
 * The colour comes from the button itself, not its parent. `corners` flattens the recorded path
 * into its vertices for exact comparison.
 */
#include "editor/CustomLookAndFeel.h"
#include "editor/TriangleButton.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Collects only start and line points, so a closed triangle yields its three corners, and any
// curve would leave the list short.
std::vector<juce::Point<float>> corners (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator i (path);

    while (i.next())
        if (i.elementType == juce::Path::Iterator::startNewSubPath || i.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ i.x1, i.y1 });

    return points;
}
} // namespace

TEST (TriangleButton, FillsAnArrowInTheLabelTextColourDimmedUnlessHighlighted)
{
    struct Case
    {
        const char* name;
        bool pointsLeft, highlighted;
        std::vector<juce::Point<float>> corners;
        juce::uint8 alpha;
    };

    // The corners are local even though the button sits at (25, 1005), so the path must not
    // include the button's position.
    const Case cases[] = {
        { "left", true, false, { { 18, 0 }, { 0, 10 }, { 18, 20 } }, 128 },
        { "left highlighted", true, true, { { 18, 0 }, { 0, 10 }, { 18, 20 } }, 178 },
        { "right", false, false, { { 0, 0 }, { 18, 10 }, { 0, 20 } }, 128 },
        { "right highlighted", false, true, { { 0, 0 }, { 18, 10 }, { 0, 20 } }, 178 },
    };

    CustomLookAndFeel laf;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TriangleButton arrow;
        arrow.setLookAndFeel (&laf);
        arrow.pointsLeft = c.pointsLeft;
        arrow.setBounds (25, 1005, 18, 20);

        RecordingContext context;
        juce::Graphics g (context);
        arrow.paintButton (g, c.highlighted, false);

        ASSERT_EQ (context.fills.size(), 1u);
        EXPECT_EQ (describe (context.fills[0].colour), describe (juce::Colours::white.withAlpha (c.alpha)));
        EXPECT_EQ (corners (context.fills[0].path), c.corners);

        // Detaches the look and feel before the button is destroyed at the end of the iteration.
        arrow.setLookAndFeel (nullptr);
    }
}

TEST (TriangleButton, TakesItsOwnLabelColourNotItsParents)
{
    CustomLookAndFeel laf;
    juce::Component parent;
    parent.setLookAndFeel (&laf);
    // The parent's red must not reach the arrow, which falls back to white.
    parent.setColour (juce::Label::textColourId, juce::Colours::red);

    TriangleButton arrow;
    arrow.setBounds (0, 0, 18, 20);
    parent.addAndMakeVisible (arrow);

    RecordingContext context;
    juce::Graphics g (context);
    arrow.paintButton (g, false, false);
    EXPECT_EQ (describe (context.fills[0].colour), describe (juce::Colours::white.withAlpha ((juce::uint8) 128)));

    arrow.setColour (juce::Label::textColourId, juce::Colours::green);
    arrow.paintButton (g, false, false);
    // The same context keeps recording, so the second paint lands in `fills[1]`.
    EXPECT_EQ (describe (context.fills[1].colour), describe (juce::Colours::green.withAlpha ((juce::uint8) 128)));

    parent.setLookAndFeel (nullptr);
}
