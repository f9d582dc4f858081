#pragma once

#include "ArtworkStyle.h"

namespace artwork
{
/** The editor's background, 1530 x 1050 without alpha: the top band with the maker's and the
    product's logos, the two framed sections with their title bars and every caption of the
    controls, the fader scales and the bottom band. The captions are placed by the controls'
    bounds in the editor, which this file repeats. */
juce::Image drawPanel (const Fonts& fonts);
}
