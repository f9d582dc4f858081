#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's look: light pop-up menus, accent text buttons with a flat background, near-white
    text fields with an accent outline, and the embedded OpenSans SemiBold as the default
    sans-serif typeface. The editor installs it on itself and hands it to its pop-up menus. */
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Sets the slider, pop-up menu, text-button and text-editor colours and the default
        typeface. */
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    /** Fills the button's bounds, inset by half a pixel, as a rounded rectangle of corner 2 in
        the button colour: more saturated with keyboard focus, half transparent when disabled,
        overlaid with black or white when pressed (0.2) or hovered (0.05). No outline. */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;

    /** The base's text-button font, on the embedded SemiBold typeface. */
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    /** The base's pop-up menu font, on the embedded SemiBold typeface. */
    juce::Font getPopupMenuFont() override;

private:
    /** The framework resolves default-font typefaces through the process-wide default look and
        feel only, so a look installed on one editor names its typeface in the fonts it returns. */
    juce::Font withDefaultTypeface (const juce::Font& font);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeel)
};
