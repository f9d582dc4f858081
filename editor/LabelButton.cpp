#include "editor/LabelButton.h"

#include "editor/EmbeddedFonts.h"

LabelButton::LabelButton()
    : juce::Button ({})
{
}

LabelButton::~LabelButton() = default;

// The look follows the button's own hover flag rather than the framework's button state, so
// the events are not handed on.
void LabelButton::mouseEnter (const juce::MouseEvent&)
{
    isHovered = true;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    repaint();
}

void LabelButton::mouseExit (const juce::MouseEvent&)
{
    isHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void LabelButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setFont (EmbeddedFonts::light (24.0f));
    g.setColour (findColour (juce::Label::textColourId, false).withAlpha (isHovered ? 0.9f : 0.7f));
    g.drawText (getButtonText(), 0, 0, getWidth(), getHeight(), juce::Justification::centred, true);
}
