/*
 * Checks `RoundedPanel`: a dark fill inset by half the outline thickness, then an accent stroke
 * whose outer edge meets the component's bounds. It also checks that no stroke is drawn at zero
 * thickness and that the corners are rounded.
 */
#include "editor/Palette.h"
#include "editor/RoundedPanel.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

TEST (RoundedPanel, FillsAndOutlinesTheSameRectangleInsetByHalfTheOutline)
{
    struct Case
    {
        const char* name;
        double thickness;
        juce::Rectangle<float> fill;
        bool outlined;
    };

    // A thickness of 1.5 insets the fill by 0.75 on each side, so 450 - 1.5 gives a width of
    // 448.5. A thickness of 4 insets it by 2.
    const Case cases[] = {
        { "save dialog panel", 1.5, { 0.75f, 0.75f, 448.5f, 198.5f }, true },
        { "no outline", 0.0, { 0.0f, 0.0f, 450.0f, 200.0f }, false },
        { "thick outline", 4.0, { 2.0f, 2.0f, 446.0f, 196.0f }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RoundedPanel panel;
        panel.setSize (450, 200);
        panel.outlineThickness = c.thickness;

        const auto context = record (panel);

        // At zero thickness no outline fill is recorded at all.
        ASSERT_EQ (context.fills.size(), c.outlined ? 2u : 1u);
        EXPECT_EQ (describe (context.fills[0].colour), describe (juce::Colour (37, 35, 34)));
        EXPECT_TRUE (near (context.fills[0].bounds(), c.fill));

        if (c.outlined)
        {
            // The stroke is centred on the fill's edge, so its outer edge is the panel's edge.
            EXPECT_EQ (describe (context.fills[1].colour), describe (Palette::accent));
            EXPECT_TRUE (near (context.fills[1].bounds(), juce::Rectangle<float> { 0.0f, 0.0f, 450.0f, 200.0f }));
        }
    }
}

TEST (RoundedPanel, RoundsItsCornersByTheCornerRadius)
{
    RoundedPanel panel;
    panel.setSize (450, 200);

    const auto context = record (panel);
    const auto& fill = context.fills[0].path;

    // (2, 2) falls in the cut-away corner. (10.75, 1) lies inside along the top edge, and (4, 4)
    // lies inside the corner's curve.
    EXPECT_FALSE (fill.contains (2.0f, 2.0f));
    EXPECT_TRUE (fill.contains (10.75f, 1.0f));
    EXPECT_TRUE (fill.contains (4.0f, 4.0f));
}
