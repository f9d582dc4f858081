/*
 * Builds a finished-looking editor picture from the panel and widget images, with every control
 * set to a sample value. Controls go at the same corners the panel file lists, so the two files
 * must change together. Knobs are drawn as vector shapes, faders and lamps as pictures plus fills,
 * and switches as one frame of a two-frame strip. Each helper that moves the origin, clips or
 * transforms saves and restores the Graphics state, so later drawing is unaffected.
 */
#include "PreviewArtwork.h"

namespace artwork
{
namespace
{
    using juce::Graphics;
    using juce::Image;
    constexpr auto pi = juce::MathConstants<float>::pi;

    void drawWhole (Graphics& g, const Image& image, float x, float y)
    {
        // Positions are truncated to whole pixels.
        g.drawImageAt (image, (int) x, (int) y);
    }

    /** The large knob as the editor draws it: track and value arcs, a ring and a pointer. */
    void drawLargeKnob (Graphics& g, float x, float y, float value)
    {
        constexpr float t = 3.0f;
        // With t = 3, radius 34 - 1.5 - 1 = 31.5 keeps the stroked arc inside the 68-pixel box,
        // and the ring sits 9 pixels further in, at 22.5.
        const float c = 34.0f, radius = 34.0f - t / 2 - 1, ring = radius - 3 * t;
        // Value 0 gives -0.75π and value 1 gives 0.75π, a 270 degree sweep. The grey track runs
        // from the value to the end, and the accent arc from the start to the value.
        const auto valueAngle = (1.5f * value - 0.75f) * pi;
        // The pointer turns from -0.24π at value 0 to 1.24π at value 1, a span of 1.48π.
        const auto rotation = ((1.5f - 2 * t / 300) * value - (0.25f - t / 300)) * pi;
        const juce::PathStrokeType stroke (t);
        juce::Path path;

        g.saveState();
        g.setOrigin ((int) x, (int) y);
        path.addCentredArc (c, c, radius, radius, 0, valueAngle, 0.75f * pi, true);
        g.setColour (juce::Colour (102, 102, 102).withAlpha ((juce::uint8) 117));
        g.strokePath (path, stroke);
        path.clear();
        path.addCentredArc (c, c, radius, radius, 0, -0.75f * pi, valueAngle, true);
        g.setColour (juce::Colour (208, 90, 39));
        g.strokePath (path, stroke);
        path.clear();
        path.addEllipse (c - ring, c - ring, 2 * ring, 2 * ring);
        // The pointer below is filled in this same colour, because no other colour is set before
        // it.
        g.setColour (juce::Colour (160, 157, 147));
        g.strokePath (path, stroke);
        path.clear();
        // A horizontal bar runs from the ring's outer edge 10 pixels inward and is then turned
        // about the centre.
        path.addLineSegment ({ c - ring - t / 2 + t / 100, c, c - ring + 10, c }, t);
        path.applyTransform (juce::AffineTransform::rotation (rotation, c, c));
        g.fillPath (path);
        g.restoreState();
    }

    /** The small knob as the editor draws it: a pointer and a ring. */
    void drawSmallKnob (Graphics& g, float x, float y, float value)
    {
        constexpr float t = 3.0f;
        const float c = 24.0f, radius = 24.0f - t / 2 - 1;
        const auto rotation = ((1.5f - 2 * t / 300) * value - (0.25f - t / 300)) * pi;
        juce::Path path;

        g.saveState();
        g.setOrigin ((int) x, (int) y);
        // The pointer is drawn before the ring, so the ring's stroke covers its outer end.
        path.addLineSegment ({ c - radius - t / 2 + t / 100, c, c - radius + 10, c }, t);
        path.applyTransform (juce::AffineTransform::rotation (rotation, c, c));
        g.setColour (juce::Colour (208, 90, 39));
        g.fillPath (path);
        path.clear();
        path.addEllipse (c - radius, c - radius, 2 * radius, 2 * radius);
        g.setColour (juce::Colour (160, 157, 147));
        g.strokePath (path, juce::PathStrokeType (t));
        g.restoreState();
    }

    void drawFader (Graphics& g, const Image& cap, float x, float y, float value)
    {
        // Worked through for value 0.5: split = 20 + 0.5 * 241 = 140.5, the dark part above it is
        // 120.5 high, the accent part below is also 120.5, and capY = int(241 * 140.5 / 257 - 6) =
        // 125.
        const float bottom = 289.0f - 28.0f, travel = bottom - 20.0f;
        const auto split = 20.0f + (1.0f - value) * travel;

        g.setColour (juce::Colour (16, 16, 16));
        // These checks skip the empty rectangle at value 1 (split 20) and at value 0 (split 261).
        if (split - 20.0f > 0.0f)
            g.fillRoundedRectangle (x + 30.0f, y + 20.0f, 6.0f, split - 20.0f, 3.0f);
        g.setColour (juce::Colour (208, 90, 39));
        if (bottom - split > 0.0f)
            g.fillRoundedRectangle (x + 30.0f, y + split, 6.0f, bottom - split, 3.0f);

        const auto capY = (int) (travel * split / (travel + 16.0f) + 10.0f - 16.0f);
        drawWhole (g, cap, x, y + (float) capY);
    }

    void drawSwitch (Graphics& g, const Image& strip, float x, float y, bool on, int visibleHeight)
    {
        // The strip holds the off frame on top and the on frame below it, each half the strip's
        // height.
        const auto frameHeight = strip.getHeight() / 2;
        g.saveState();
        // Clipping to visibleHeight cuts off any rows of a frame that is taller than the control's
        // area.
        g.reduceClipRegion ((int) x, (int) y, strip.getWidth(), visibleHeight);
        g.drawImage (strip, (int) x, (int) y, strip.getWidth(), frameHeight, 0, on ? frameHeight : 0,
                     strip.getWidth(), frameHeight);
        g.restoreState();
    }

    void drawLamp (Graphics& g, const Image& base, float x, float y, float level)
    {
        drawWhole (g, base, x, y);
        // Level 1 gives the bright red and 0 the dark red; 0.9 lies one tenth of the way towards
        // dark.
        g.setColour (juce::Colour (218, 47, 47).interpolatedWith (juce::Colour (55, 8, 8), 1.0f - level));
        g.fillEllipse (x + 4, y + 4, 16, 16);
        g.setColour (juce::Colour (21, 21, 21));
        g.drawEllipse (x + 3, y + 3, 18, 18, 4.0f);
    }
}

juce::Image drawPreview (const Fonts& fonts, const juce::Image& panel, const juce::Image& dial,
                         const juce::Image& dialShadow, const juce::Image& faderCap,
                         const juce::Image& slideSwitch, const juce::Image& verticalSwitch,
                         const juce::Image& lampBase)
{
    Image image (Image::RGB, 1530, 1050, true);
    Graphics g (image);
    g.drawImageAt (panel, 0, 0);

    drawWhole (g, dialShadow, 132, 316);
    {
        g.saveState();
        // The dial turns 1.3 radians about its face's own centre and then moves to its corner,
        // while the shadow under it stays unrotated.
        g.addTransform (juce::AffineTransform::rotation (1.3f, 62.0f, 62.0f).translated (132.0f, 316.0f));
        drawWhole (g, dial, 0, 0);
        g.restoreState();
    }

    const float faderXs[] = { 322, 442, 562, 682, 802, 922, 1042, 1339 };
    const float faderValues[] = { 0.5f, 0.35f, 0.8f, 0.2f, 1.0f, 0.0f, 0.65f, 0.75f };
    for (size_t i = 0; i < std::size (faderXs); ++i)
        drawFader (g, faderCap, faderXs[i], 242, faderValues[i]);

    const float switchXs[] = { 312, 552, 792, 1032, 1332 };
    // Odd indices are on, so the second and fourth switches show their on frame.
    for (size_t i = 0; i < std::size (switchXs); ++i)
        drawSwitch (g, slideSwitch, switchXs[i], 524, i % 2 == 1, 50);
    drawSwitch (g, slideSwitch, 1182, 355, true, 50);

    drawLamp (g, lampBase, 55, 531, 0.9f);
    drawLamp (g, lampBase, 1001, 225, 0.3f);

    const float largeKnobXs[] = { 78, 198, 318, 498, 618, 738, 858, 978, 1098, 1218, 1338 };
    // Values 0, 0.1 up to 1.0 across the eleven knobs show the whole sweep.
    for (size_t i = 0; i < std::size (largeKnobXs); ++i)
        drawLargeKnob (g, largeKnobXs[i], 604, (float) i / 10.0f);

    const float smallKnobs[][2] = {
        { 91, 776 },   { 91, 866 },   { 166, 866 },  { 286, 776 },  { 286, 866 },  { 481, 776 },
        { 481, 866 },  { 661, 776 },  { 736, 776 },  { 811, 776 },  { 961, 776 },  { 1036, 776 },
        { 1111, 776 }, { 961, 866 },  { 1036, 866 }, { 1111, 866 }, { 1261, 776 }, { 1336, 776 },
        { 1411, 776 }, { 1261, 866 }, { 1336, 866 },
    };
    for (size_t i = 0; i < std::size (smallKnobs); ++i)
        drawSmallKnob (g, smallKnobs[i][0], smallKnobs[i][1], (float) (i % 7) / 6.0f);

    const float verticalSwitchXs[] = { 365, 668, 743, 1418 };
    for (size_t i = 0; i < std::size (verticalSwitchXs); ++i)
        drawSwitch (g, verticalSwitch, verticalSwitchXs[i], 866, i % 2 == 0, 60);

    const auto dimWhite = juce::Colours::white.withAlpha ((juce::uint8) 135);
    g.setColour (dimWhite);
    g.setFont (juce::Font (fonts.regular).withHeight (36.0f));
    g.drawText ("BERLIN CLUB KICK", 525, 994, 480, 40, juce::Justification::centred);
    g.drawText ("TUNE: 52 HZ", 1090, 994, 400, 40, juce::Justification::centredRight);

    juce::Path arrows;
    // A left-pointing and a right-pointing triangle, each 18 pixels wide and 20 high.
    arrows.addTriangle (25 + 18, 1005, 25, 1015, 25 + 18, 1025);
    arrows.addTriangle (55, 1005, 55 + 18, 1015, 55, 1025);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.fillPath (arrows);

    juce::Path corner;
    // A 32-pixel triangle fills the bottom-right corner.
    corner.addTriangle (1498, 1050, 1530, 1018, 1530, 1050);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 64));
    g.fillPath (corner);

    return image;
}
}
