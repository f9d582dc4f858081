#pragma once

#include <juce_graphics/juce_graphics.h>

/** Fonts on the typefaces embedded in the plug-in. Each call creates its typeface anew from the
    font's bytes, so nothing is cached between calls. */
namespace EmbeddedFonts
{
    /** Open Sans Light at the given height. */
    juce::Font light (float height);

    /** Open Sans Regular at the given height. */
    juce::Font regular (float height);
}
