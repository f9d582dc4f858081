/*
 * Checks `SliderQuorvelle`: the track splits at the value into a dark upper bar and an accent
 * lower bar, and the 80 x 45 cap picture is drawn only translated, riding on the split. It also
 * checks a narrow widget and the colours while hovered. The `Fader` fixture sizes the widget, and
 * `paintAt` sets the value without notification and records one paint.
 */
#include "editor/SliderQuorvelle.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
const juce::Colour upper (16, 16, 16);
const juce::Colour lower (208, 90, 39);

struct Fader : public ::testing::Test
{
    Fader() { fader.setBounds (0, 0, 80, 289); }

    RecordingContext paintAt (double p)
    {
        fader.setValue (p, juce::dontSendNotification);
        return record (fader);
    }

    SliderQuorvelle fader;
};
} // namespace

TEST_F (Fader, SplitsTheTrackAtTheValueAndRidesTheCapOnIt)
{
    // A 289-pixel fader: the track runs from y 20 to 261 (travel 241).
    struct Case
    {
        double p;
        std::optional<juce::Rectangle<float>> upperBar, lowerBar;
        int capTop;
    };

    // The split lies at 20 + 241 x (1 - p). For p = 0.5 that is 140.5, and for p = 0.25 it is
    // 200.75. At the ends, one bar is absent rather than zero-high.
    const Case cases[] = {
        { 1.0, std::nullopt, juce::Rectangle<float> (30.0f, 20.0f, 6.0f, 241.0f), 12 },
        { 0.5, juce::Rectangle<float> (30.0f, 20.0f, 6.0f, 120.5f), juce::Rectangle<float> (30.0f, 140.5f, 6.0f, 120.5f), 125 },
        { 0.25, juce::Rectangle<float> (30.0f, 20.0f, 6.0f, 180.75f), juce::Rectangle<float> (30.0f, 200.75f, 6.0f, 60.25f), 182 },
        { 0.0, juce::Rectangle<float> (30.0f, 20.0f, 6.0f, 241.0f), std::nullopt, 238 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.p);
        const auto context = paintAt (c.p);

        const auto upperFills = context.fillsIn (upper);
        const auto lowerFills = context.fillsIn (lower);
        ASSERT_EQ (upperFills.size(), c.upperBar ? 1u : 0u);
        ASSERT_EQ (lowerFills.size(), c.lowerBar ? 1u : 0u);
        // No fills other than the two bars are drawn.
        EXPECT_EQ (context.fills.size(), upperFills.size() + lowerFills.size());

        if (c.upperBar)
        {
            EXPECT_TRUE (near (upperFills[0].bounds(), *c.upperBar));
        }

        if (c.lowerBar)
        {
            EXPECT_TRUE (near (lowerFills[0].bounds(), *c.lowerBar));
        }

        ASSERT_EQ (context.images.size(), 1u);
        // The cap keeps its native 80 x 45 size, and only its y offset changes with the value.
        EXPECT_EQ (context.images[0].image.getBounds(), juce::Rectangle<int> (0, 0, 80, 45));
        EXPECT_EQ (context.images[0].transform.getTranslationX(), 0.0f);
        EXPECT_EQ (context.images[0].transform.getTranslationY(), (float) c.capTop);
        EXPECT_TRUE (context.images[0].transform.isOnlyTranslation());
    }
}

TEST_F (Fader, KeepsTheTrackOnItsCentreLineAndTheCapAtItsOwnSizeInANarrowWidget)
{
    fader.setBounds (0, 0, 40, 100);
    const auto context = paintAt (0.5);

    // bottom 72, travel 52: split 46, cap top (52 x 46 / 68 + 10 - 16) = 29.
    EXPECT_TRUE (near (context.fillsIn (upper)[0].bounds(), { 30.0f, 20.0f, 6.0f, 26.0f }));
    EXPECT_TRUE (near (context.fillsIn (lower)[0].bounds(), { 30.0f, 46.0f, 6.0f, 26.0f }));
    EXPECT_EQ (context.images[0].image.getWidth(), 80);
    EXPECT_EQ (context.images[0].transform.getTranslationY(), 29.0f);
}

TEST_F (Fader, BrightensWhileTheMouseIsOverIt)
{
    fader.mouseEnter (mouseEventAt (fader, { 33.0f, 100.0f }));
    auto context = paintAt (0.5);
    EXPECT_EQ (context.fillsIn (juce::Colour (27, 27, 27)).size(), 1u);
    EXPECT_EQ (context.fillsIn (juce::Colour (215, 117, 75)).size(), 1u);

    fader.mouseExit (mouseEventAt (fader, { 33.0f, 100.0f }));
    context = paintAt (0.5);
    EXPECT_EQ (context.fillsIn (upper).size(), 1u);
    EXPECT_EQ (context.fillsIn (lower).size(), 1u);
}

TEST (SliderQuorvelle, DecodesItsCap)
{
    SliderQuorvelle fader;

    // The cap picture is already decoded once the slider is constructed.
    EXPECT_EQ (fader.capImage.getBounds(), juce::Rectangle<int> (0, 0, 80, 45));
}
