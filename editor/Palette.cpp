#include "editor/Palette.h"

const juce::Colour Palette::nearWhite (252, 252, 252);
const juce::Colour Palette::lightGrey (240, 240, 240);
const juce::Colour Palette::midGrey (190, 190, 190);
const juce::Colour Palette::darkGrey (40, 40, 40);

// The two translucent colours are defined by their float alphas; the 8-bit values follow from
// the framework's rounding (0.53 -> 135, 0.46 -> 117).
const juce::Colour Palette::dimWhite = juce::Colour::fromFloatRGBA (1.0f, 1.0f, 1.0f, 0.53f);
const juce::Colour Palette::accent (208, 90, 39);
const juce::Colour Palette::greyTranslucent = juce::Colour (143, 148, 163).withAlpha (0.46f);
