#pragma once

#include "ArtworkStyle.h"

namespace artwork
{
/** The pictures as the editor shows them: the panel with every widget drawn over it at its place
    and at sample values, the preset name and a readout. It is not embedded; it lets whoever
    changes the artwork judge it at 100 % without building and opening the plug-in. */
juce::Image drawPreview (const Fonts& fonts, const juce::Image& panel, const juce::Image& dial,
                         const juce::Image& dialShadow, const juce::Image& faderCap,
                         const juce::Image& slideSwitch, const juce::Image& verticalSwitch,
                         const juce::Image& lampBase);
}
