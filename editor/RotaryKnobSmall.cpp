/*
 * Paints the small knob: the pointer is filled first in the accent colour and the ring is stroked
 * over it, both centred in the top width-by-width square.
 */
#include "editor/RotaryKnobSmall.h"

#include "editor/KnobPointer.h"

RotaryKnobSmall::RotaryKnobSmall() = default;

RotaryKnobSmall::~RotaryKnobSmall() = default;

void RotaryKnobSmall::paint (juce::Graphics& g)
{
    const auto t = strokeThickness;
    const auto p = getValueProportion();

    auto pointer = juce::Colour (208, 90, 39);
    auto ring = juce::Colour (160, 157, 147);

    if (isHovered)
    {
        pointer = pointer.brighter (0.3f);
        ring = ring.brighter (0.3f);
    }

    const auto c = getWidth() * 0.5;
    // Half a stroke plus one pixel in from the edge, so the ring's stroke stays inside the widget.
    const auto radius = getWidth() * 0.5 - t / 2.0 - 1.0;

    juce::Path path;

    g.setColour (pointer);
    addKnobPointer (path, c, radius, t, p);
    g.fillPath (path);

    g.setColour (ring);
    path.clear();
    path.addEllipse ((float) (c - radius), (float) (c - radius), (float) (2.0 * radius), (float) (2.0 * radius));
    g.strokePath (path, juce::PathStrokeType ((float) t));
}
