/*
 * Draws each widget picture in code at a fixed size: most functions paint a fresh transparent
 * image through a JUCE Graphics context, while the dial shadow is computed pixel by pixel. The two
 * switch functions share drawSwitchTrack and drawSwitchKnob, painting the track first and the knob
 * over it. Each switch picture holds two frames stacked vertically, with the off frame at top 0
 * and the on frame below it. The lamp base is filled, grained, given its bezel and then returned
 * without alpha.
 */
#include "WidgetArtwork.h"

#include "ArtworkStyle.h"

namespace artwork
{
namespace
{
    juce::Point<float> polar (juce::Point<float> centre, float radius, double direction)
    {
        // JUCE measures this angle clockwise from 12 o'clock, so with centre (62, 62) and radius
        // 14, direction 0 gives (62, 48) and direction π/2 gives (76, 62).
        return centre.getPointOnCircumference (radius, (float) direction);
    }

    /** A light knob seen from above with its shadow, as the two switches show it. */
    void drawSwitchKnob (juce::Graphics& g, juce::Point<float> centre, float diameter)
    {
        const auto bounds = juce::Rectangle<float> (diameter, diameter).withCentre (centre);

        juce::Path outline;
        outline.addEllipse (bounds);
        // The shadow goes down first, 2 pixels lower than the knob, so the knob's fill covers all
        // of it but the lower rim.
        juce::DropShadow (juce::Colours::black.withAlpha (0.55f), 4, { 0, 2 }).drawForPath (g, outline);

        // Light comes from above the centre (0.35 of the diameter up) and shades to dark at the
        // bottom edge; for a 27-pixel knob the stops lie 9.45 above and 13.5 below the centre.
        g.setGradientFill (juce::ColourGradient (juce::Colour (236, 233, 226), centre.translated (0.0f, -diameter * 0.35f),
                                                 juce::Colour (150, 146, 139), centre.translated (0.0f, diameter * 0.5f),
                                                 false));
        g.fillEllipse (bounds);

        g.setColour (juce::Colour (176, 172, 165));
        // Reducing by 0.28 of the diameter on each side leaves an inner ring of 0.44 of it, about
        // 11.9 pixels for a 27-pixel knob.
        g.drawEllipse (bounds.reduced (diameter * 0.28f), 1.0f);

        g.setColour (juce::Colour (18, 18, 17));
        g.drawEllipse (bounds, 1.0f);
    }

    /** A rounded track, dark when off and orange when on. */
    void drawSwitchTrack (juce::Graphics& g, juce::Rectangle<float> track, bool on)
    {
        // Half the shorter side makes the ends fully round: 12 for both the 56 x 24 and the 24 x
        // 49 track.
        const auto radius = juce::jmin (track.getWidth(), track.getHeight()) * 0.5f;

        g.setColour (juce::Colour (78, 75, 70));
        // The outline sits one pixel outside the track, with a radius one larger so both curves
        // share a centre.
        g.drawRoundedRectangle (track.expanded (1.0f), radius + 1.0f, 1.0f);

        if (on)
            g.setGradientFill (juce::ColourGradient (juce::Colour (226, 106, 52), track.getTopLeft(),
                                                     juce::Colour (186, 76, 30), track.getBottomLeft(), false));
        else
            g.setColour (colours::switchTrackOff);

        g.fillRoundedRectangle (track, radius);

        // The track is sunk into the panel: a shade along its upper inside edge.
        g.setColour (juce::Colours::black.withAlpha (on ? 0.25f : 0.6f));
        // Inset by half a pixel, the 1-pixel line falls wholly inside the filled track.
        g.drawRoundedRectangle (track.reduced (0.5f), radius - 0.5f, 1.0f);
    }
}

juce::Image drawDial()
{
    // The picture is painted from the outside in. Each smaller disc covers the middle of the one
    // before, and the 59-pixel outer radius leaves a 3-pixel margin in the 124-pixel square.
    juce::Image image (juce::Image::ARGB, 124, 124, true);
    juce::Graphics g (image);
    const juce::Point<float> centre (62.0f, 62.0f);

    const auto circle = [centre] (float radius)
    { return juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre); };

    g.setColour (juce::Colour (12, 12, 12));
    g.fillEllipse (circle (59.0f));

    // Knurled rim: fine ridges all around, lit the same from every side so the picture can turn.
    g.setColour (juce::Colour (30, 29, 28));
    g.fillEllipse (circle (57.5f));
    // 72 ridges put one every 5 degrees.
    constexpr int ridges = 72;

    for (int i = 0; i < ridges; ++i)
    {
        const auto direction = juce::MathConstants<double>::twoPi * i / ridges;
        g.setColour (juce::Colour (84, 81, 77));
        // Ridges run from 50.5 to 57, so the dark disc of radius 50 painted next does not cut into
        // them.
        g.drawLine ({ polar (centre, 50.5f, direction), polar (centre, 57.0f, direction) }, 1.3f);
    }

    g.setColour (juce::Colour (14, 14, 13));
    g.fillEllipse (circle (50.0f));

    // The top face, machined: a soft radial shade with faint concentric rings.
    g.setGradientFill (juce::ColourGradient (juce::Colour (70, 68, 64), centre, juce::Colour (40, 39, 37),
                                             centre.translated (48.0f, 0.0f), true));
    g.fillEllipse (circle (48.0f));

    // Rings at radii 6, 9, … 45 give 14 rings, all inside the 48-pixel face.
    for (float radius = 6.0f; radius < 47.0f; radius += 3.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (0.025f));
        g.drawEllipse (circle (radius), 1.0f);
    }

    g.setColour (juce::Colour (96, 93, 88));
    g.drawEllipse (circle (48.0f), 1.0f);

    juce::Path pointer;
    // With 4.5-pixel round caps the mark reaches 44 + 2.25 = 46.25, still inside the face's edge
    // at 48.
    pointer.startNewSubPath (polar (centre, 14.0f, dialPointerDirection));
    pointer.lineTo (polar (centre, 44.0f, dialPointerDirection));
    g.setColour (juce::Colour (238, 234, 226));
    g.strokePath (pointer, juce::PathStrokeType (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    return image;
}

juce::Image drawDialShadow()
{
    juce::Image image (juce::Image::ARGB, 141, 141, true);
    // Every pixel is written below, so write-only access is enough.
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Distance from each pixel's centre to the image's centre at 70.5, half of 141.
            const auto distance = std::hypot (x + 0.5 - 70.5, y + 0.5 - 70.5);
            const auto t = juce::jlimit (0.0, 1.0, (distance - 50.0) / 20.0);
            // A smoothstep on t: fully dark within radius 50 and clear from 70 out. At distance
            // 60, t = 0.5 gives fade 0.5 and alpha 0.4; a corner pixel, about 99 away, gets alpha
            // 0.
            const auto fade = 1.0 - t * t * (3.0 - 2.0 * t);
            pixels.setPixelColour (x, y, juce::Colours::black.withAlpha ((float) (0.8 * fade)));
        }
    }

    return image;
}

juce::Image drawFaderCap()
{
    juce::Image image (juce::Image::ARGB, 80, 45, true);
    juce::Graphics g (image);
    // Centred at x 33 and y 22.5, the body leaves room around it for the drop shadow.
    const juce::Rectangle<float> body (12.0f, 6.0f, 42.0f, 33.0f);

    juce::Path outline;
    outline.addRoundedRectangle (body, 3.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 6, { 2, 3 }).drawForPath (g, outline);

    g.setGradientFill (juce::ColourGradient (juce::Colour (78, 76, 72), body.getTopLeft(),
                                             juce::Colour (34, 33, 31), body.getBottomLeft(), false));
    g.fillPath (outline);

    // Grip grooves above and below the line.
    for (float y : { 11.0f, 15.0f, 29.0f, 33.0f })
    {
        g.setColour (juce::Colour (20, 20, 19));
        g.fillRect (body.getX() + 4.0f, y, body.getWidth() - 8.0f, 1.0f);
        g.setColour (juce::Colour (98, 95, 90));
        g.fillRect (body.getX() + 4.0f, y + 1.0f, body.getWidth() - 8.0f, 1.0f);
    }

    g.setColour (juce::Colour (118, 115, 109));
    g.fillRect (body.getX() + 2.0f, body.getY() + 1.0f, body.getWidth() - 4.0f, 1.0f);

    g.setColour (juce::Colour (240, 236, 228));
    // From 21.5 to 23.5, the line is centred on the body's middle at 22.5.
    g.fillRect (body.getX() + 1.0f, 21.5f, body.getWidth() - 2.0f, 2.0f);

    g.setColour (juce::Colour (12, 12, 12));
    // The outline is stroked last so it covers the ends of the grooves and highlight.
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    return image;
}

juce::Image drawSlideSwitch()
{
    juce::Image image (juce::Image::ARGB, 84, 100, true);
    juce::Graphics g (image);

    for (const bool on : { false, true })
    {
        // Each frame is 50 high; the track spans top + 13 to top + 37, centred on the knob's y of
        // top + 25.
        const auto top = on ? 50.0f : 0.0f;
        drawSwitchTrack (g, { 14.0f, top + 13.0f, 56.0f, 24.0f }, on);
        // Knob centres 28 and 56 lie 14 either side of the track's centre at x 42.
        drawSwitchKnob (g, { on ? 56.0f : 28.0f, top + 25.0f }, 27.0f);
    }

    return image;
}

juce::Image drawVerticalSlideSwitch()
{
    juce::Image image (juce::Image::ARGB, 44, 122, true);
    juce::Graphics g (image);

    for (const bool on : { false, true })
    {
        // Frames are 61 high; the track's centre is at x 22 and top + 30.5, and the knob sits 11.5
        // below it when off and 11.5 above it when on.
        const auto top = on ? 61.0f : 0.0f;
        drawSwitchTrack (g, { 10.0f, top + 6.0f, 24.0f, 49.0f }, on);
        drawSwitchKnob (g, { 22.0f, top + (on ? 19.0f : 42.0f) }, 25.0f);
    }

    return image;
}

juce::Image drawLampBase()
{
    // The fill, the grain and the bezel go on in that order, so the bezel is drawn over the grain;
    // each Graphics context is closed before addGrain gets the image.
    juce::Image image (juce::Image::ARGB, 24, 24, true);

    {
        juce::Graphics g (image);
        g.fillAll (colours::section);
    }

    addGrain (image, image.getBounds(), 3, 24);

    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (14, 13, 13));
        g.fillEllipse (1.5f, 1.5f, 21.0f, 21.0f);
        g.setColour (juce::Colour (82, 79, 74));
        g.drawEllipse (1.0f, 1.0f, 22.0f, 22.0f, 1.0f);
    }

    // The base colour fills every pixel first, so no transparency is dropped when the alpha
    // channel is removed.
    return image.convertedToFormat (juce::Image::RGB);
}
}
