#pragma once

#include <juce_graphics/juce_graphics.h>

/** What the display shows in area (screen pixels), read back from the window system; a null
    image where that is not possible (no X display, or a platform without a reader here). */
juce::Image captureScreenArea (juce::Rectangle<int> area);
