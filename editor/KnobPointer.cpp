/*
 * Builds the pointer as one stroked segment, then rotates the path about the centre.
 */
#include "editor/KnobPointer.h"

void addKnobPointer (juce::Path& path, double centre, double ringRadius, double strokeThickness, double p)
{
    const auto pi = juce::MathConstants<double>::pi;
    const auto t = strokeThickness;
    const auto c = centre;

    // The sweep, (1.5 - t/150) pi, starts at -(0.25 - t/300) pi, so thicker strokes shrink both
    // ends equally.
    const auto rotation = ((1.5 - 2.0 * t / 300.0) * p - (0.25 - t / 300.0)) * pi;

    path.addLineSegment ({ (float) (c - ringRadius - t / 2.0 + t / 100.0), (float) c,
                           (float) (c - ringRadius + 10.0), (float) c },
                         (float) t);
    path.applyTransform (juce::AffineTransform::rotation ((float) rotation, (float) c, (float) c));
}
