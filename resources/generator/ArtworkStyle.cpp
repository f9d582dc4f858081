/*
 * Implements the shared drawing helpers: loading the fonts from a folder, building fonts with
 * letter spacing, placing text so that spacing does not shift it, and a seeded grain pass over
 * pixels. Fonts::loadFrom must succeed before its typefaces are handed to makeFont. The two text
 * helpers read the spacing from the font already set on the Graphics, so callers set the font
 * before drawing.
 */
#include "ArtworkStyle.h"

namespace artwork
{
namespace
{
    juce::Typeface::Ptr loadTypeface (const juce::File& file)
    {
        juce::MemoryBlock data;

        // An empty or unreadable file gives null, which makes loadFrom return false.
        if (! file.loadFileAsData (data) || data.getSize() == 0)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

bool Fonts::loadFrom (const juce::File& folder)
{
    light = loadTypeface (folder.getChildFile ("OpenSans-Light.ttf"));
    regular = loadTypeface (folder.getChildFile ("OpenSans-Regular.ttf"));
    medium = loadTypeface (folder.getChildFile ("OpenSans-Medium.ttf"));
    semiBold = loadTypeface (folder.getChildFile ("OpenSans-SemiBold.ttf"));

    return light != nullptr && regular != nullptr && medium != nullptr && semiBold != nullptr;
}

juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float letterSpacing)
{
    return juce::Font (typeface).withHeight (height).withExtraKerningFactor (letterSpacing);
}

void drawTextCentred (juce::Graphics& g, const juce::String& text, juce::Point<float> centre)
{
    // Extra letter spacing also trails the last letter; shift by half of it to stay centred.
    const auto font = g.getCurrentFont();
    // For example, a 15.5 pixel font with 0.08 spacing trails 1.24 pixels, so the box moves 0.62
    // pixels to the right.
    const auto trailing = font.getExtraKerningFactor() * font.getHeight() * 0.5f;
    g.drawText (text, juce::Rectangle<float> (600.0f, 60.0f).withCentre (centre.translated (trailing, 0.0f)),
                juce::Justification::centred, false);
}

void drawTextFrom (juce::Graphics& g, const juce::String& text, float x, float y, bool alignLeft)
{
    const auto font = g.getCurrentFont();
    // Right-aligned text moves its box right by the whole trailing space, so the last glyph ends
    // at x rather than the spacing after it.
    const auto trailing = font.getExtraKerningFactor() * font.getHeight();

    if (alignLeft)
        g.drawText (text, juce::Rectangle<float> (x, y - 30.0f, 600.0f, 60.0f),
                    juce::Justification::centredLeft, false);
    else
        g.drawText (text, juce::Rectangle<float> (x - 600.0f + trailing, y - 30.0f, 600.0f, 60.0f),
                    juce::Justification::centredRight, false);
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, int amount, juce::int64 seed)
{
    juce::Random random (seed);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // The offset is drawn for every pixel, opaque or not, so the pattern depends only on
            // the seed and the area. With amount 3 the offset runs from -3 to 3.
            const auto offset = random.nextInt (2 * amount + 1) - amount;
            const auto colour = pixels.getPixelColour (x, y);

            if (colour.getAlpha() != 255)
                continue;

            const auto shift = [offset] (juce::uint8 c)
            { return (juce::uint8) juce::jlimit (0, 255, (int) c + offset); };

            // Every channel gets the same offset, which keeps the grain grey. The new colour is
            // opaque, matching the only pixels that reach this line.
            pixels.setPixelColour (x, y, juce::Colour (shift (colour.getRed()), shift (colour.getGreen()),
                                                       shift (colour.getBlue())));
        }
    }
}
}
