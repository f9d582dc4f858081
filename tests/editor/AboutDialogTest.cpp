/*
 * Tests the about dialog laid out at 550 x 180: the number, type, place and text of its children,
 * and what it paints. The fixture reaches the title and link by child index, so it relies on the
 * label being added before the link; the first test asserts that order before the others depend on
 * it. The panel test reads only the box's own fills, while the centring test reads glyphs from its
 * children too.
 */
#include "editor/AboutDialog.h"
#include "editor/LabelButton.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct AboutBox : public ::testing::Test
{
    AboutBox() { box.setBounds (0, 0, 550, 180); }

    juce::Label& title() { return *dynamic_cast<juce::Label*> (box.getChildComponent (0)); }
    LabelButton& link() { return *dynamic_cast<LabelButton*> (box.getChildComponent (1)); }

    AboutDialog box;
};
} // namespace

TEST_F (AboutBox, PlacesTitleAndLinkInItsLeftHalf)
{
    ASSERT_EQ (box.getNumChildComponents(), 2);
    ASSERT_NE (dynamic_cast<juce::Label*> (box.getChildComponent (0)), nullptr);
    ASSERT_NE (dynamic_cast<LabelButton*> (box.getChildComponent (1)), nullptr);

    EXPECT_EQ (title().getBounds(), juce::Rectangle<int> (10, 30, 255, 50));
    EXPECT_EQ (link().getBounds(), juce::Rectangle<int> (30, 100, 215, 24));
    EXPECT_TRUE (title().isVisible());
    EXPECT_TRUE (link().isVisible());
}

TEST_F (AboutBox, NamesThePlugInItsVersionAndItsMaker)
{
    EXPECT_EQ (title().getText(), "Quorvelle 1.0.4\nDesigned by Brindle Fox Labs");
    EXPECT_EQ (title().getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (title().findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_FLOAT_EQ (title().getFont().getHeight(), 24.0f);

    EXPECT_EQ (link().getButtonText(), "https://brindlefoxlabs.example");
    EXPECT_EQ (link().findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_TRUE (link().onClick != nullptr);
}

TEST_F (AboutBox, DrawsADarkRoundedPanelSplitByADivider)
{
    const auto context = recordOwnPaint (box);

    ASSERT_EQ (context.fills.size(), 2u);
    EXPECT_EQ (describe (context.fills[0].colour), describe (juce::Colour (26, 26, 26)));
    EXPECT_TRUE (near (context.fills[0].bounds(), { 0.0f, 0.0f, 550.0f, 180.0f }));
    // With rounded corners, the centre of the top-left pixel lies outside the fill.
    EXPECT_FALSE (context.fills[0].path.contains (0.5f, 0.5f)) << "corner 5";

    // A 2-pixel line down x = 275 from y = 10 to 170.
    EXPECT_EQ (describe (context.fills[1].colour), describe (juce::Colours::white.withAlpha ((juce::uint8) 128)));
    // A 2-pixel width from x 274 centres the divider on 275, half of 550.
    EXPECT_TRUE (near (context.fills[1].bounds(), { 274.0f, 10.0f, 2.0f, 160.0f }));
}

TEST_F (AboutBox, CentresBothTitleLinesInWhite)
{
    const auto context = record (box);
    std::map<float, std::pair<float, float>> lines; // baseline -> leftmost and rightmost glyph

    for (const auto& glyph : context.glyphs)
    {
        if (glyph.colour != juce::Colours::white)
            continue;

        // Insert keeps an entry that is already there, and the next two lines widen it, so each
        // baseline ends with its leftmost and rightmost glyph origin.
        auto [it, added] = lines.insert ({ glyph.origin.y, { glyph.origin.x, glyph.origin.x } });
        it->second.first = std::min (it->second.first, glyph.origin.x);
        it->second.second = std::max (it->second.second, glyph.origin.x);
    }

    // Two baselines, because the title's text holds one line break.
    ASSERT_EQ (lines.size(), 2u);

    for (const auto& [baseline, extent] : lines)
    {
        EXPECT_GT (baseline, 30.0f);
        EXPECT_LT (baseline, 80.0f);
        EXPECT_GT (extent.first, 10.0f);
        EXPECT_LT (extent.second, 265.0f);
    }

    // Centred: both lines start at about the same distance from the title's centre as they end.
    for (const auto& [baseline, extent] : lines)
        EXPECT_LT (std::abs ((extent.first - 10.0f) - (265.0f - extent.second)), 24.0f) << baseline;
}
