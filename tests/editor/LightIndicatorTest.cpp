/*
 * Tests the LightIndicator lamp by recording what it paints: a base image drawn untransformed, a
 * light filled in a colour that follows the level, and a dark ring. The level is read as 0 to 1,
 * or as -1 to 1 when bipolar is set. Values outside that range give the end colours.
 */
#include "editor/LightIndicator.h"
#include "tests/editor/RecordingContext.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

TEST (LightIndicator, GlowsFromDarkToBrightRedWithItsLevel)
{
    const juce::Colour bright (218, 47, 47);
    const juce::Colour dark (55, 8, 8);

    struct Case { const char* name; bool bipolar; float level; juce::Colour expected; };
    // In bipolar mode, -1 to 1 maps onto 0 to 1, so a level of 0 falls halfway. Red is (55 + 218)
    // / 2 = 136.5 and green is (8 + 47) / 2 = 27.5, which the expected colour writes as 136 and
    // 27.
    const Case cases[] = {
        { "full", false, 1.0f, bright },
        { "off", false, 0.0f, dark },
        { "negative", false, -1.0f, dark },
        { "beyond full", false, 2.0f, bright },
        { "bipolar bottom", true, -1.0f, dark },
        { "bipolar middle", true, 0.0f, juce::Colour (136, 27, 27) },
        { "bipolar top", true, 1.0f, bright },
        { "bipolar beyond", true, 3.0f, bright },
        { "bipolar below", true, -2.0f, dark },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LightIndicator lamp;
        lamp.setBounds (0, 0, 24, 24);
        lamp.bipolar = c.bipolar;
        lamp.level = c.level;

        const auto context = record (lamp);

        // There are exactly two fills: the light first, then the ring.
        ASSERT_EQ (context.fills.size(), 2u);
        EXPECT_EQ (describe (context.fills[0].colour), describe (c.expected));
    }
}

TEST (LightIndicator, DrawsItsBaseThenTheLightThenADarkRing)
{
    struct Case { int width, height; juce::Rectangle<float> light, ringOuter; };
    const Case cases[] = {
        { 24, 24, { 4.0f, 4.0f, 16.0f, 16.0f }, { 1.0f, 1.0f, 22.0f, 22.0f } },
        { 30, 30, { 4.0f, 4.0f, 22.0f, 22.0f }, { 1.0f, 1.0f, 28.0f, 28.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        LightIndicator lamp;
        lamp.setBounds (0, 0, c.width, c.height);

        const auto context = record (lamp);

        ASSERT_EQ (context.images.size(), 1u);
        // The base image stays 24 x 24 whatever the lamp's size, and it is drawn with no
        // transform.
        EXPECT_EQ (context.images[0].image.getBounds(), juce::Rectangle<int> (0, 0, 24, 24));
        EXPECT_TRUE (context.images[0].transform.isIdentity());

        ASSERT_EQ (context.fills.size(), 2u);
        // The light is inset by 4 on each side, so a width of 30 gives 30 - 8 = 22.
        EXPECT_TRUE (near (context.fills[0].bounds(), c.light, 0.01f));

        // The ring on (3, 3, w - 6, h - 6), 4 wide: from 1 to 5 pixels in from each edge.
        EXPECT_EQ (describe (context.fills[1].colour), describe (juce::Colour (21, 21, 21)));
        EXPECT_TRUE (near (context.fills[1].bounds(), c.ringOuter, 0.01f));
        // The ring path is hollow. The centre lies outside it, x = 3 lies inside the band from 1
        // to 5, and x = 5.5 lies past its inner edge.
        EXPECT_FALSE (context.fills[1].path.contains ((float) c.width * 0.5f, (float) c.height * 0.5f));
        EXPECT_TRUE (context.fills[1].path.contains (3.0f, (float) c.height * 0.5f));
        EXPECT_FALSE (context.fills[1].path.contains (5.5f, (float) c.height * 0.5f));
    }
}

TEST (LightIndicator, IsOpaqueAndStartsDarkAndUnipolar)
{
    LightIndicator lamp;

    // Opaque tells the framework that the lamp fills its whole bounds, so nothing behind it has to
    // be painted first.
    EXPECT_TRUE (lamp.isOpaque());
    EXPECT_TRUE (lamp.isPaintingUnclipped());
    EXPECT_EQ (lamp.level, 0.0f);
    EXPECT_FALSE (lamp.bipolar);
}
