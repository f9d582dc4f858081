#pragma once

#include <juce_graphics/juce_graphics.h>

/** What every picture of the editor shares: the colours, the fonts and a few drawing helpers. */
namespace artwork
{
/** The panel's colours. The accent, near white, mid grey and dark grey are the editor's own. */
namespace colours
{
    const juce::Colour panel (36, 34, 33);
    const juce::Colour section (43, 41, 39);
    const juce::Colour sectionEdge (70, 67, 63);
    const juce::Colour topBandTop (84, 81, 77);
    const juce::Colour topBandBottom (70, 67, 64);
    const juce::Colour bottomBand (27, 26, 25);
    const juce::Colour titleBar (196, 192, 184);
    const juce::Colour titleText (40, 40, 40);
    const juce::Colour caption (200, 196, 188);
    const juce::Colour scale (92, 89, 84);
    const juce::Colour groove (20, 19, 18);
    const juce::Colour accent (208, 90, 39);
    const juce::Colour nearWhite (252, 252, 252);
    const juce::Colour switchTrackOff (20, 19, 18);
}

/** The four Open Sans weights, loaded from the font files that the editor embeds as well. */
struct Fonts
{
    juce::Typeface::Ptr light, regular, medium, semiBold;

    /** Loads the four fonts from a folder; returns false when one of them is missing or unreadable. */
    bool loadFrom (const juce::File& folder);
};

/** A font of one typeface with a height and extra letter spacing (as a proportion of the height). */
juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, float letterSpacing = 0.0f);

/** Draws one line of text centred on a point. */
void drawTextCentred (juce::Graphics& g, const juce::String& text, juce::Point<float> centre);

/** Draws one line of text vertically centred on y, starting at x (left) or ending at x (right). */
void drawTextFrom (juce::Graphics& g, const juce::String& text, float x, float y, bool alignLeft);

/** Adds a fine monochrome grain to every opaque pixel of an area; the same seed gives the same grain. */
void addGrain (juce::Image& image, juce::Rectangle<int> area, int amount, juce::int64 seed);
}
