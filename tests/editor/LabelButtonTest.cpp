/*
 * Tests LabelButton, a clickable line of text. The fixture gives it white text and a 215 x 24 box.
 * Recording its painting shows that hovering raises the text alpha and switches the cursor, that
 * the text is centred and shortened to fit, and that each press-and-release pair runs onClick
 * once.
 */
#include "editor/LabelButton.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct Link : public ::testing::Test
{
    Link()
    {
        link.setColour (juce::Label::textColourId, juce::Colours::white);
        link.setButtonText ("https://brindlefoxlabs.example");
        link.setBounds (30, 100, 215, 24);
    }

    LabelButton link;
};
} // namespace

TEST_F (Link, LightsUpAndShowsAPointingHandOnlyWhileTheMouseIsOver)
{
    // The steps run in order on one fixture, so each step starts from the hover state that the
    // previous step left.
    struct Step { const char* name; int event; juce::uint8 alpha; juce::MouseCursor::StandardCursorType cursor; };
    enum { noEvent, enterEvent, exitEvent };
    const Step steps[] = {
        { "before", noEvent, 178, juce::MouseCursor::NormalCursor },
        { "entered", enterEvent, 230, juce::MouseCursor::PointingHandCursor },
        { "left", exitEvent, 178, juce::MouseCursor::NormalCursor },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.name);

        if (s.event == enterEvent)
            link.mouseEnter (mouseEventAt (link, { 10.0f, 10.0f }));
        else if (s.event == exitEvent)
            link.mouseExit (mouseEventAt (link, { 10.0f, 10.0f }));

        EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (s.cursor));

        // Every glyph must carry the step's alpha, so the whole text changes brightness together.
        const auto context = record (link);
        ASSERT_FALSE (context.glyphs.empty());

        for (const auto& glyph : context.glyphs)
        {
            EXPECT_EQ (describe (glyph.colour), describe (juce::Colours::white.withAlpha (s.alpha)));
            EXPECT_FLOAT_EQ (glyph.fontHeight, 24.0f);
        }
    }
}

TEST_F (Link, CentresItsTextAndShortensWhatDoesNotFit)
{
    auto context = record (link);
    ASSERT_FALSE (context.glyphs.empty());
    const auto left = context.glyphs.front().origin.x;
    const auto count = context.glyphs.size();
    // A left edge above 0 shows that the short text is centred with room to spare.
    EXPECT_GT (left, 0.0f);

    link.setButtonText ("https://brindlefoxlabs.example/a/much/longer/address/than/the/box/can/hold");
    context = record (link);

    // The longer text may draw at most three more glyphs than the short one, which leaves room for
    // the ellipsis.
    EXPECT_LE (context.glyphs.size(), count + 3) << "cut down to what fits, with an ellipsis";

    for (const auto& glyph : context.glyphs)
    {
        EXPECT_GE (glyph.origin.x, 0.0f);
        EXPECT_LE (glyph.origin.x, 215.0f);
    }
}

TEST_F (Link, RunsItsActionOnAClick)
{
    int clicks = 0;
    link.setVisible (true);
    link.onClick = [&clicks] { ++clicks; };

    const auto press = mouseEventAt (link, { 10.0f, 10.0f });
    // Calls mouseDown and mouseUp through the Component interface, where they are public. Two full
    // press-and-release pairs must give exactly two clicks.
    auto& component = static_cast<juce::Component&> (link);
    component.mouseDown (press);
    component.mouseUp (press);
    component.mouseDown (press);
    component.mouseUp (press);

    EXPECT_EQ (clicks, 2);
}
