/*
 * Checks every Palette colour channel by channel, so a changed constant shows exactly which colour
 * and channel moved.
 */
#include "editor/Palette.h"

#include <gtest/gtest.h>

TEST (Palette, HoldsTheSevenColoursWithTheirRoundedAlphas)
{
    struct Case { const char* name; juce::Colour colour; int r, g, b, a; };
    // Alphas are whole numbers from 0 to 255: 135 is about 53 percent opacity and 117 about 46
    // percent.
    const Case cases[] = {
        { "nearWhite", Palette::nearWhite, 252, 252, 252, 255 },
        { "lightGrey", Palette::lightGrey, 240, 240, 240, 255 },
        { "midGrey", Palette::midGrey, 190, 190, 190, 255 },
        { "darkGrey", Palette::darkGrey, 40, 40, 40, 255 },
        { "dimWhite", Palette::dimWhite, 255, 255, 255, 135 },
        { "accent", Palette::accent, 208, 90, 39, 255 },
        { "greyTranslucent", Palette::greyTranslucent, 143, 148, 163, 117 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.colour.getRed(), c.r);
        EXPECT_EQ (c.colour.getGreen(), c.g);
        EXPECT_EQ (c.colour.getBlue(), c.b);
        EXPECT_EQ (c.colour.getAlpha(), c.a);
    }
}
