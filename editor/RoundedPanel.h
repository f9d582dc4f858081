#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A dark rounded rectangle with a thin coloured outline, the body of the editor's dialogs. */
class RoundedPanel : public juce::Component
{
public:
    RoundedPanel();
    ~RoundedPanel() override;

    /** Fills the panel inset by half the outline thickness in (37, 35, 34) and strokes the same
        rounded rectangle with the outline, so the outline stays inside the bounds. */
    void paint (juce::Graphics& g) override;

    void resized() override;

    /** Colour of the outline; the accent by default. */
    juce::Colour outlineColour;
    /** Outline width in pixels; 0 or less draws no outline. */
    double outlineThickness = 1.5;
    /** Corner size of the rounded rectangle. */
    double cornerRadius = 10.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedPanel)
};
