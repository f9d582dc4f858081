/*
 * Both functions build their font the same way: a typeface made from the embedded font bytes and
 * their size, wrapped in a font set to the requested height.
 */
#include "editor/EmbeddedFonts.h"

#include <BinaryData.h>

namespace EmbeddedFonts
{
    juce::Font light (float height)
    {
        return juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansLight_ttf,
                                                                    (size_t) BinaryData::OpenSansLight_ttfSize))
            .withHeight (height);
    }

    juce::Font regular (float height)
    {
        return juce::Font (juce::Typeface::createSystemTypefaceFor (BinaryData::OpenSansRegular_ttf,
                                                                    (size_t) BinaryData::OpenSansRegular_ttfSize))
            .withHeight (height);
    }
}
