/*
 * Paints the dialog body as one filled and optionally outlined rounded rectangle; layout is left
 * to the owner, since resized does nothing.
 */
#include "editor/RoundedPanel.h"

#include "editor/Palette.h"

RoundedPanel::RoundedPanel()
    : outlineColour (Palette::accent)
{
}

RoundedPanel::~RoundedPanel() = default;

void RoundedPanel::paint (juce::Graphics& g)
{
    const auto t = outlineThickness;
    // With thickness 1.5 on a panel 200 wide, the area spans x 0.75 to 199.25.
    const auto area = juce::Rectangle<float> ((float) (t / 2.0), (float) (t / 2.0),
                                              (float) (getWidth() - t), (float) (getHeight() - t));

    g.setColour (juce::Colour (37, 35, 34));
    g.fillRoundedRectangle (area, (float) cornerRadius);

    if (t > 0.0)
    {
        g.setColour (outlineColour);
        g.drawRoundedRectangle (area, (float) cornerRadius, (float) t);
    }
}

void RoundedPanel::resized()
{
}
