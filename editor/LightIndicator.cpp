/*
 * Loads the base picture once, in the constructor. Each paint draws that picture, fills a red disc
 * whose brightness follows the clamped level, and rings it in near-black.
 */
#include "editor/LightIndicator.h"

#include <BinaryData.h>

LightIndicator::LightIndicator()
    : baseImage (juce::ImageFileFormat::loadFrom (BinaryData::Background_png, (size_t) BinaryData::Background_pngSize))
{
    setOpaque (true);
    setPaintingIsUnclipped (true);
}

LightIndicator::~LightIndicator() = default;

void LightIndicator::paint (juce::Graphics& g)
{
    g.drawImage (baseImage, 0, 0, 24, 24, 0, 0, 24, 24, false);

    // Bipolar -1..1 becomes 0..1: -0.5 gives 0.25.
    auto x = bipolar ? (level + 1.0f) * 0.5f : level;
    x = juce::jmin (juce::jmax (x, 0.0f), 1.0f);

    g.setColour (juce::Colour (218, 47, 47).interpolatedWith (juce::Colour (55, 8, 8), 1.0f - x));
    g.fillEllipse (4.0f, 4.0f, (float) getWidth() - 8.0f, (float) getHeight() - 8.0f);

    g.setColour (juce::Colour (21, 21, 21));
    g.drawEllipse (3.0f, 3.0f, (float) getWidth() - 6.0f, (float) getHeight() - 6.0f, 4.0f);
}
