#include "editor/ModalOverlay.h"

ModalOverlay::~ModalOverlay() = default;

void ModalOverlay::setContent (juce::Component& dialog)
{
    if (content != nullptr)
        removeAllChildren();

    content = &dialog;
    addAndMakeVisible (dialog);
    dialog.setCentreRelative (0.5f, 0.5f);
}

void ModalOverlay::mouseDown (const juce::MouseEvent&)
{
    if (closeOnBackgroundClick)
        setVisible (false);
}

void ModalOverlay::paint (juce::Graphics& g)
{
    // Controls added to the editor after the overlay must not end up above it.
    toFront (true);
    setPaintingIsUnclipped (true);
    g.fillAll (juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 0.7f));
}

void ModalOverlay::resized()
{
    if (content != nullptr)
        content->setCentreRelative (0.5f, 0.5f);
}
