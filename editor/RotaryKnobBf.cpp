/*
 * Paints the large knob from the slider's value proportion: the unfilled track and the accent
 * value arc share one radius, a ring sits three stroke widths inside it, and the pointer from
 * addKnobPointer is filled last in the ring colour that is still set.
 */
#include "editor/RotaryKnobBf.h"

#include "editor/KnobPointer.h"

RotaryKnobBf::RotaryKnobBf() = default;

RotaryKnobBf::~RotaryKnobBf() = default;

void RotaryKnobBf::paint (juce::Graphics& g)
{
    const auto pi = juce::MathConstants<double>::pi;
    const auto t = strokeThickness;
    const auto p = getValueProportion();

    auto track = juce::Colour ((juce::uint8) 102, (juce::uint8) 102, (juce::uint8) 102, (juce::uint8) 117);
    auto value = juce::Colour (208, 90, 39);
    auto ring = juce::Colour (160, 157, 147);

    if (isHovered)
    {
        track = track.brighter (0.1f);
        value = value.brighter (0.3f);
        ring = ring.brighter (0.3f);
    }

    // Only the width counts: the knob fills the top square of a taller widget, leaving room
    // for the caption printed on the background below it.
    const auto c = getWidth() * 0.5;
    // With width 60 and thickness 3 the arc radius is 27.5, keeping the stroke one pixel inside
    // the edge, and the ring radius is 18.5.
    const auto arcRadius = (getWidth() / 2) - t / 2.0 - 1.0;
    const auto ringRadius = arcRadius - 3.0 * t;

    // Maps the proportion onto 270 degrees centred at the top: 0 gives -0.75 pi, 0.5 gives 0 and 1
    // gives 0.75 pi.
    const auto valueAngle = (1.5 * p - 0.75) * pi;

    const juce::PathStrokeType stroke ((float) t);
    juce::Path path;

    g.setColour (track);
    path.addArc ((float) (c - arcRadius), (float) (c - arcRadius), (float) (2.0 * arcRadius), (float) (2.0 * arcRadius),
                 (float) valueAngle, (float) (0.75 * pi), true);
    g.strokePath (path, stroke);

    g.setColour (value);
    path.clear();
    path.addArc ((float) (c - arcRadius), (float) (c - arcRadius), (float) (2.0 * arcRadius), (float) (2.0 * arcRadius),
                 (float) (-0.75 * pi), (float) valueAngle, true);
    g.strokePath (path, stroke);

    g.setColour (ring);
    path.clear();
    path.addEllipse ((float) (c - ringRadius), (float) (c - ringRadius), (float) (2.0 * ringRadius), (float) (2.0 * ringRadius));
    g.strokePath (path, stroke);

    path.clear();
    addKnobPointer (path, c, ringRadius, t, p);
    g.fillPath (path);
}
