#pragma once

#include <juce_graphics/juce_graphics.h>

/** Adds a knob's pointer to an empty path: a bar of the stroke's thickness lying at 9 o'clock
    from the ring's outer edge inwards, turned about the centre to the value's proportion p.
    The turn applies to the whole path, which is why it must start empty. */
void addKnobPointer (juce::Path& path, double centre, double ringRadius, double strokeThickness, double p);
