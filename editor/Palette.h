#pragma once

#include <juce_graphics/juce_graphics.h>

/** The named colours of the editor's look, shared by the look and feel, the dialogs and the
    editor's labels. */
struct Palette
{
    /** (252, 252, 252): text-button text and the text field's background. */
    static const juce::Colour nearWhite;
    /** (240, 240, 240): pop-up menu background. */
    static const juce::Colour lightGrey;
    /** (190, 190, 190): background of the highlighted pop-up menu item. */
    static const juce::Colour midGrey;
    /** (40, 40, 40): pop-up menu text and text-field text. */
    static const juce::Colour darkGrey;
    /** White at alpha 135: the readout and preset labels. */
    static const juce::Colour dimWhite;
    /** (208, 90, 39): buttons, outlines, the slider thumb and the dialog title. */
    static const juce::Colour accent;
    /** (143, 148, 163) at alpha 117: the slider track. */
    static const juce::Colour greyTranslucent;
};
