#include "editor/RotaryKnobSmall.h"

RotaryKnobSmall::RotaryKnobSmall()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 25);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
}

RotaryKnobSmall::~RotaryKnobSmall() = default;

void RotaryKnobSmall::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    juce::Slider::mouseEnter (event);
}

void RotaryKnobSmall::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    juce::Slider::mouseExit (event);
}

void RotaryKnobSmall::paint (juce::Graphics& g)
{
    const auto pi = juce::MathConstants<double>::pi;
    const auto t = strokeThickness;
    const auto p = (getValue() - getMinimum()) / (getMaximum() - getMinimum());

    auto pointer = juce::Colour (208, 90, 39);
    auto ring = juce::Colour (160, 157, 147);

    if (isHovered)
    {
        pointer = pointer.brighter (0.3f);
        ring = ring.brighter (0.3f);
    }

    const auto c = getWidth() * 0.5;
    const auto radius = getWidth() * 0.5 - t / 2.0 - 1.0;
    const auto pointerRotation = ((1.5 - 2.0 * t / 300.0) * p - (0.25 - t / 300.0)) * pi;

    juce::Path path;

    g.setColour (pointer);
    path.addLineSegment ({ (float) (c - radius - t / 2.0 + t / 100.0), (float) c,
                           (float) (c - radius + 10.0), (float) c },
                         (float) t);
    path.applyTransform (juce::AffineTransform::rotation ((float) pointerRotation, (float) c, (float) c));
    g.fillPath (path);

    g.setColour (ring);
    path.clear();
    path.addEllipse ((float) (c - radius), (float) (c - radius), (float) (2.0 * radius), (float) (2.0 * radius));
    g.strokePath (path, juce::PathStrokeType ((float) t));
}
