/*
 * Sets up the editor's look. The constructor sets colours for sliders, pop-up menus, text buttons
 * and text editors, and installs the embedded SemiBold font as the default sans-serif typeface.
 * The two font overrides pass the base's fonts through withDefaultTypeface so that this typeface
 * reaches them.
 */
#include "editor/CustomLookAndFeel.h"

#include "editor/Palette.h"

#include <BinaryData.h>

CustomLookAndFeel::CustomLookAndFeel()
{
    setColour (juce::Slider::backgroundColourId, juce::Colours::black.withAlpha (0.7f));
    setColour (juce::Slider::trackColourId, Palette::greyTranslucent);
    setColour (juce::Slider::thumbColourId, Palette::accent);

    // The typeface is built from the font bytes compiled into the binary; getTypefaceForFont later
    // returns it for fonts that name the default sans-serif.
    setDefaultSansSerifTypeface (juce::Typeface::createSystemTypefaceFor (
        BinaryData::OpenSansSemiBold_ttf, (size_t) BinaryData::OpenSansSemiBold_ttfSize));

    setColour (juce::PopupMenu::backgroundColourId, Palette::lightGrey);
    setColour (juce::PopupMenu::textColourId, Palette::darkGrey);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::midGrey);

    setColour (juce::TextButton::buttonColourId, Palette::accent);
    setColour (juce::TextButton::textColourOffId, Palette::nearWhite);

    setColour (juce::TextEditor::outlineColourId, Palette::accent);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::accent);
    setColour (juce::TextEditor::textColourId, Palette::darkGrey);
    setColour (juce::TextEditor::backgroundColourId, Palette::nearWhite);
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    // With keyboard focus on the button or a child of it (the true argument), saturation goes up
    // 1.3 times; without focus it goes down to 0.9 times. A disabled button's alpha is halved.
    auto colour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                  .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Pressed takes precedence over hovered: the colour moves 20% when pressed, or 5% when
    // hovered, towards whichever of black or white contrasts with it.
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    g.setColour (colour);
    g.fillRoundedRectangle (bounds, 2.0f);
}

juce::Font CustomLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    return withDefaultTypeface (LookAndFeel_V4::getTextButtonFont (button, buttonHeight));
}

juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    return withDefaultTypeface (LookAndFeel_V4::getPopupMenuFont());
}

juce::Font CustomLookAndFeel::withDefaultTypeface (const juce::Font& font)
{
    // Fonts that name a specific typeface are returned unchanged; only the default sans-serif
    // placeholder is resolved.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return font;

    // Only the height is carried over from the original font onto the resolved typeface.
    if (auto typeface = getTypefaceForFont (font))
        return juce::Font (typeface).withHeight (font.getHeight());

    return font;
}
