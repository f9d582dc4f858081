/*
 * Checks the embedded resource module the editor draws from. It tests the module's lists of names
 * and file names, its lookup by name, its sizes and the zero byte after each resource against a
 * hand-written table. It also checks that each picture and font decodes with the expected size,
 * colour kind, layout and weight order. The local `resources` table, kept in the module's own
 * order, drives most of the tests. `decode` loads images from memory. `inspectFrame`, with
 * `isAccent` and `isLightGrey`, reads one half of a two-frame switch strip so the switch tests can
 * compare the off frame with the on frame.
 */
#include "BinaryDataNames.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// One expected entry: the identifier used for lookup, the file it came from, and the exact pointer
// and byte count the module should hand back for it.
struct Resource
{
    const char* name;
    const char* fileName;
    const char* data;
    int size;
};

// The module's order: file names sorted without regard to case.
const Resource resources[] = {
    { "Background_png", "Background.png", BinaryData::Background_png, BinaryData::Background_pngSize },
    { "bg100_png", "bg-100.png", BinaryData::bg100_png, BinaryData::bg100_pngSize },
    { "Dial_png", "Dial.png", BinaryData::Dial_png, BinaryData::Dial_pngSize },
    { "DialBlur_png", "DialBlur.png", BinaryData::DialBlur_png, BinaryData::DialBlur_pngSize },
    { "Fader_png", "Fader.png", BinaryData::Fader_png, BinaryData::Fader_pngSize },
    { "OpenSansLight_ttf", "OpenSans-Light.ttf", BinaryData::OpenSansLight_ttf, BinaryData::OpenSansLight_ttfSize },
    { "OpenSansMedium_ttf", "OpenSans-Medium.ttf", BinaryData::OpenSansMedium_ttf,
      BinaryData::OpenSansMedium_ttfSize },
    { "OpenSansRegular_ttf", "OpenSans-Regular.ttf", BinaryData::OpenSansRegular_ttf,
      BinaryData::OpenSansRegular_ttfSize },
    { "OpenSansSemiBold_ttf", "OpenSans-SemiBold.ttf", BinaryData::OpenSansSemiBold_ttf,
      BinaryData::OpenSansSemiBold_ttfSize },
    { "SlideSwitch_png", "SlideSwitch.png", BinaryData::SlideSwitch_png, BinaryData::SlideSwitch_pngSize },
    { "SlideSwitchVertical_png", "SlideSwitchVertical.png", BinaryData::SlideSwitchVertical_png,
      BinaryData::SlideSwitchVertical_pngSize },
};

// Returns an invalid image when the bytes don't decode, which is why the picture test checks
// `isValid` before it reads any dimensions. The `size_t` cast relies on the table's sizes being
// non-negative.
juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Accepts a mostly opaque pixel with strong red, middling green and little blue. For example,
// (208, 90, 39) passes, while the grey (160, 157, 147) fails because its blue of 147 is not below
// 90.
bool isAccent (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getRed() > 150 && c.getGreen() > 50 && c.getGreen() < 140 && c.getBlue() < 90;
}

// Accepts a mostly opaque pixel whose channels are all above 140 and whose red exceeds its blue by
// under 30. For example, (160, 157, 147) passes with a difference of 13, while (200, 180, 150)
// fails with a difference of 50.
bool isLightGrey (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getRed() > 140 && c.getGreen() > 140 && c.getBlue() > 140
        && c.getRed() - c.getBlue() < 30;
}

// `lightCentre` keeps its default (0, 0) when a frame has no light pixels, so an empty frame reads
// as a knob at the top-left.
struct FrameContents
{
    int accentPixels = 0;
    juce::Point<float> lightCentre; // the centre of the light pixels: the switch's knob
};

// Takes the strip as two frames stacked vertically, each half the image height; integer division
// drops the last row of an odd-height strip. Accent pixels are counted across the whole frame, and
// light pixels' positions are averaged. In the 84 x 100 horizontal strip, frame 1 covers rows 50
// to 99.
FrameContents inspectFrame (const juce::Image& strip, int frame)
{
    const auto frameHeight = strip.getHeight() / 2;
    FrameContents contents;
    juce::Point<float> lightSum;
    int lightPixels = 0;

    for (int y = 0; y < frameHeight; ++y)
    {
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto c = strip.getPixelAt (x, frame * frameHeight + y);
            contents.accentPixels += isAccent (c) ? 1 : 0;

            if (isLightGrey (c))
            {
                // Uses y relative to the frame's own top, not the strip's, so the off and on
                // centres can be compared directly.
                lightSum += { (float) x, (float) y };
                ++lightPixels;
            }
        }
    }

    // Skips the division when the frame has no light pixels, leaving the centre at its default.
    if (lightPixels > 0)
        contents.lightCentre = lightSum / (float) lightPixels;

    return contents;
}
}

TEST (BinaryData, ListsItsElevenResourcesAndTheirFileNamesInFileNameOrder)
{
    // A fatal assertion, so the loop below can never index past the local table when the counts
    // differ.
    ASSERT_EQ (BinaryData::numResources, (int) std::size (resources));

    for (int i = 0; i < BinaryData::numResources; ++i)
    {
        EXPECT_STREQ (BinaryData::resourceNames[i], resources[i].name) << i;
        EXPECT_STREQ (BinaryData::resourceFileNames[i], resources[i].fileName) << i;
    }
}

TEST (BinaryData, GetNamedResourceFindsEveryResourceWithItsSize)
{
    for (const auto& r : resources)
    {
        // Starts at -1 so that a lookup that never writes the size is caught. Comparing pointers
        // proves the module hands back its own array.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (r.name, size), r.data) << r.name;
        EXPECT_EQ (size, r.size) << r.name;
    }
}

TEST (BinaryData, GetNamedResourceYieldsNullAndZeroForAnythingButAResourceName)
{
    // File names, wrong case, a shortened name, the empty string and null: lookup must match the
    // identifier exactly and case-sensitively.
    const char* const notNames[] = { "Dial.png", "bg-100.png", "BG100_PNG", "dial_png", "OpenSansMedium", "", nullptr };

    for (const auto* name : notNames)
    {
        int size = -1;
        // Null is replaced by "null" in the message so nothing streams a null `char` pointer.
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name == nullptr ? "null" : name);
        // A miss must still write 0 into the size, overwriting the -1.
        EXPECT_EQ (size, 0) << (name == nullptr ? "null" : name);
    }
}

TEST (BinaryData, GetNamedResourceOriginalFilenameMapsResourceNamesToFileNames)
{
    for (const auto& r : resources)
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.name), r.fileName);

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("SlideSwitchVertical_png"), "SlideSwitchVertical.png");
    // The original file name and a lower-cased identifier are not accepted as keys.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("SlideSwitchVertical.png"), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("slideswitchvertical_png"), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename (""), nullptr);
}

TEST (BinaryData, EveryResourceIsFollowedByAZeroByteThatItsSizeDoesNotCount)
{
    for (const auto& r : resources)
    {
        // Rules out empty entries before the byte just past each resource is read.
        ASSERT_GT (r.size, 0) << r.name;
        // The byte at `data[size]` must be zero, so each resource can also be read as a C string.
        EXPECT_EQ (r.data[r.size], 0) << r.name;
    }
}

TEST (BinaryData, EachPictureHasItsPixelSizeAndColourKind)
{
    struct Picture
    {
        const char* name;
        int width, height;
        bool alpha;
    };

    const Picture pictures[] = {
        { "Background_png", 24, 24, false }, { "bg100_png", 1530, 1050, false }, { "Dial_png", 124, 124, true },
        { "DialBlur_png", 141, 141, true },  { "Fader_png", 80, 45, true },       { "SlideSwitch_png", 84, 100, true },
        { "SlideSwitchVertical_png", 44, 122, true },
    };

    for (const auto& p : pictures)
    {
        int size = 0;
        const auto* data = reinterpret_cast<const juce::uint8*> (BinaryData::getNamedResource (p.name, size));
        ASSERT_NE (data, nullptr) << p.name;
        // A PNG's signature plus its complete IHDR chunk take 8 + 4 + 4 + 13 + 4 = 33 bytes, so a
        // larger buffer holds every header byte read below.
        ASSERT_GT (size, 33) << p.name;

        // The PNG header: signature, then IHDR with width, height, bit depth 8 and the colour type
        // (2 = RGB, 6 = RGB with alpha).
        EXPECT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0) << p.name;
        EXPECT_EQ (std::memcmp (data + 12, "IHDR", 4), 0) << p.name;
        // PNG stores the width and height big-endian at offsets 16 and 20.
        EXPECT_EQ ((int) juce::ByteOrder::bigEndianInt (data + 16), p.width) << p.name;
        EXPECT_EQ ((int) juce::ByteOrder::bigEndianInt (data + 20), p.height) << p.name;
        EXPECT_EQ (data[24], 8) << p.name;
        EXPECT_EQ (data[25], p.alpha ? 6 : 2) << p.name;

        const auto image = decode (reinterpret_cast<const char*> (data), size);
        ASSERT_TRUE (image.isValid()) << p.name;
        EXPECT_EQ (image.getWidth(), p.width) << p.name;
        EXPECT_EQ (image.getHeight(), p.height) << p.name;
        // A picture with alpha must decode to ARGB, and an opaque one to RGB.
        EXPECT_EQ (image.getFormat(), p.alpha ? juce::Image::ARGB : juce::Image::RGB) << p.name;
    }
}

TEST (BinaryData, HorizontalSwitchShowsOffAboveOnWithTheKnobMovingLeftToRight)
{
    const auto strip = decode (BinaryData::SlideSwitch_png, BinaryData::SlideSwitch_pngSize);
    // The 100-row strip splits into two 50-row frames.
    ASSERT_EQ (strip.getHeight() / 2, 50);

    const auto off = inspectFrame (strip, 0);
    const auto on = inspectFrame (strip, 1);

    // The off frame has no accent, and the knob's light centre sits left of 42, half the strip's
    // width, then right of it when on. Its y stays near 25, the middle of a frame.
    EXPECT_EQ (off.accentPixels, 0);
    EXPECT_GT (on.accentPixels, 150);
    EXPECT_LT (off.lightCentre.x, 42.0f);
    EXPECT_GT (on.lightCentre.x, 42.0f);
    EXPECT_NEAR (off.lightCentre.y, 25.0f, 5.0f);
    EXPECT_NEAR (on.lightCentre.y, 25.0f, 5.0f);
}

TEST (BinaryData, VerticalSwitchShowsOffAboveOnWithTheKnobMovingBottomToTop)
{
    const auto strip = decode (BinaryData::SlideSwitchVertical_png, BinaryData::SlideSwitchVertical_pngSize);
    // 122 rows give two 61-row frames, so 30.5 is the middle of a frame and 22 is half the
    // 44-pixel width.
    ASSERT_EQ (strip.getHeight() / 2, 61);

    const auto off = inspectFrame (strip, 0);
    const auto on = inspectFrame (strip, 1);

    EXPECT_EQ (off.accentPixels, 0);
    EXPECT_GT (on.accentPixels, 100);
    EXPECT_GT (off.lightCentre.y, 30.5f);
    EXPECT_LT (on.lightCentre.y, 30.5f);
    EXPECT_NEAR (off.lightCentre.x, 22.0f, 4.0f);
    EXPECT_NEAR (on.lightCentre.x, 22.0f, 4.0f);
}

TEST (BinaryData, DialIsAnOpaqueDiscOnATransparentSquareOverASoftBlackShadow)
{
    const auto dial = decode (BinaryData::Dial_png, BinaryData::Dial_pngSize);
    // Probes the centre (62, 62) and a point (62, 8) near the top of the 124-pixel disc, then its
    // corners, which must be transparent.
    EXPECT_EQ (dial.getPixelAt (62, 62).getAlpha(), 255);
    EXPECT_EQ (dial.getPixelAt (62, 8).getAlpha(), 255);
    EXPECT_EQ (dial.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (dial.getPixelAt (123, 123).getAlpha(), 0);

    const auto shadow = decode (BinaryData::DialBlur_png, BinaryData::DialBlur_pngSize);
    // The shadow is 141 square, so (70, 70) is its centre and (70, 6) lies near its top. It must
    // be pure black, fading outward without vanishing before the edge.
    const auto centre = shadow.getPixelAt (70, 70);
    const auto edge = shadow.getPixelAt (70, 6);
    EXPECT_EQ (centre.getRed() + centre.getGreen() + centre.getBlue(), 0);
    EXPECT_GT (centre.getAlpha(), 150);
    EXPECT_GT (centre.getAlpha(), edge.getAlpha());
    EXPECT_GT (edge.getAlpha(), 0);
    EXPECT_EQ (shadow.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (BinaryData, FaderCapIsADarkBlockWithALightLineAcrossItsMiddleOverTheTrack)
{
    const auto cap = decode (BinaryData::Fader_png, BinaryData::Fader_pngSize);
    // Row 22 is the middle of the 45-row cap, where the light line runs; row 18 lies in the dark
    // body. The top-right corner must be transparent.
    const auto line = cap.getPixelAt (33, 22);
    const auto body = cap.getPixelAt (33, 18);

    EXPECT_EQ (line.getAlpha(), 255);
    EXPECT_GT (line.getBrightness(), 0.8f);
    EXPECT_EQ (body.getAlpha(), 255);
    EXPECT_LT (body.getBrightness(), 0.4f);
    EXPECT_EQ (cap.getPixelAt (79, 0).getAlpha(), 0);
}

TEST (BinaryData, FontsAreTheFourOpenSansWeights)
{
    struct Font
    {
        const char* name;
        const char* style;
    };

    // From the lightest weight to the heaviest.
    const Font fonts[] = {
        { "OpenSansLight_ttf", "Light" },
        { "OpenSansRegular_ttf", "Regular" },
        { "OpenSansMedium_ttf", "Medium" },
        { "OpenSansSemiBold_ttf", "SemiBold" },
    };

    // Starting at zero lets the first font pass with any positive width, so each later weight must
    // be strictly wider than the one before it.
    float previousWidth = 0.0f;

    for (const auto& f : fonts)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (f.name, size);
        ASSERT_NE (data, nullptr) << f.name;

        // Builds each typeface from the embedded bytes rather than from an installed font.
        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr) << f.name;
       #if JUCE_WINDOWS
        // There the framework names a font from memory by its full name, and gives no style.
        EXPECT_EQ (typeface->getName(), juce::String ("Open Sans ") + f.style) << f.name;
       #else
        EXPECT_EQ (typeface->getName(), "Open Sans") << f.name;
        EXPECT_EQ (typeface->getStyle(), f.style) << f.name;
       #endif

        // The heavier the weight, the wider the same text: this catches swapped files.
        const auto width = typeface->getStringWidth ("Quorvelle");
        EXPECT_GT (width, previousWidth) << f.name;
        previousWidth = width;
    }
}
