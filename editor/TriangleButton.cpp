/*
 * Paints the preset arrow as a triangle spanning the widget, coloured with the label text colour
 * that findColour resolves for this button.
 */
#include "editor/TriangleButton.h"

TriangleButton::TriangleButton()
    : juce::Button ({})
{
}

TriangleButton::~TriangleButton() = default;

void TriangleButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto colour = findColour (juce::Label::textColourId, false)
                            .withAlpha (shouldDrawButtonAsHighlighted ? 0.7f : 0.5f);

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The tip sits at the vertical middle, halved in integers: a height of 21 puts it at y 10.
    const auto middle = (float) (getHeight() / 2);

    juce::Path triangle;

    if (pointsLeft)
        triangle.addTriangle (w, 0.0f, 0.0f, middle, w, h);
    else
        triangle.addTriangle (0.0f, 0.0f, w, middle, 0.0f, h);

    g.setColour (colour);
    g.fillPath (triangle);
}
