#pragma once

#include "editor/LabelButton.h"

/** The About box: the plug-in's name and version, its maker, and a link to the maker's web
    site, on a dark rounded panel split by a divider. */
class AboutDialog : public juce::Component
{
public:
    AboutDialog();
    ~AboutDialog() override;

    /** Fills the box as a dark rounded rectangle and draws the divider down its middle. */
    void paint (juce::Graphics& g) override;

    /** Places the title and the link in the left half. */
    void resized() override;

private:
    juce::Label titleLabel;
    LabelButton linkButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutDialog)
};
