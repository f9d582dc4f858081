/*
 * Builds the About box: a white, centred title in the light 24-point font giving the plug-in's
 * name, version and maker, and a link button that opens the maker's web site in the default
 * browser. The constructor sets up both children once, paint draws the dark panel and the divider,
 * and resized keeps both children in the left half.
 */
#include "editor/AboutDialog.h"

#include "editor/EmbeddedFonts.h"

AboutDialog::AboutDialog()
{
    titleLabel.setFont (EmbeddedFonts::light (24.0f));
    titleLabel.setText (juce::String (JucePlugin_Name) + " " + JucePlugin_VersionString
                            + "\nDesigned by " + JucePlugin_Manufacturer,
                        juce::sendNotificationAsync);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    titleLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);

    linkButton.setColour (juce::Label::textColourId, juce::Colours::white);
    linkButton.setButtonText (JucePlugin_ManufacturerWebsite);
    addAndMakeVisible (linkButton);

    linkButton.onClick = []
    {
        juce::URL (JucePlugin_ManufacturerWebsite).launchInDefaultBrowser();
    };
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour::fromFloatRGBA (0.1f, 0.1f, 0.1f, 1.0f));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 5.0f);

    // Halving is done on the integer width first, so an odd width puts the divider on the whole
    // pixel left of the true middle: a width of 301 gives 150.
    const auto middle = (float) (getWidth() / 2);
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawLine (middle, 10.0f, middle, (float) getHeight() - 10.0f, 2.0f);
}

void AboutDialog::resized()
{
    const auto half = getWidth() / 2;
    titleLabel.setBounds (10, 30, half - 20, 50);
    linkButton.setBounds (30, 100, half - 60, 24);
}
