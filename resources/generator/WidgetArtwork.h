#pragma once

#include <juce_graphics/juce_graphics.h>

/** The small pictures that the editor's widgets draw over the panel. All but the lamp base have
    an alpha channel; the switch pictures hold two frames one above the other, off above on. */
namespace artwork
{
/** The direction of the dial's pointer mark in the unrotated picture, in radians clockwise from
    12 o'clock. The dial turns the picture by 2.5 down to -0.5 radians in six steps, so this puts
    position A near 12 o'clock and F near 6 o'clock, fanned out over the left side. */
constexpr double dialPointerDirection = -juce::MathConstants<double>::halfPi - 1.0;

/** The mode dial's face, 124 x 124: a dark knob with a knurled rim and a light pointer mark. */
juce::Image drawDial();

/** The dial's fixed backdrop, 141 x 141: a soft-edged black disc. */
juce::Image drawDialShadow();

/** The fader cap, 80 x 45: a dark block centred on the track (x = 33) with a light line across. */
juce::Image drawFaderCap();

/** The horizontal switch, 84 x 100: off (dark track, knob left) above on (orange track, knob right). */
juce::Image drawSlideSwitch();

/** The vertical switch, 44 x 122: off (dark track, knob at the bottom) above on (orange, knob at the top). */
juce::Image drawVerticalSlideSwitch();

/** The lamp's base, 24 x 24 without alpha: the section surface with a small recessed bezel. */
juce::Image drawLampBase();
}
