#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A child component that covers and dims its parent and hosts one dialog in its centre. It is
    not a framework modal state: lying above every sibling, it simply receives every press while
    it is visible. Showing and hiding are done with setVisible. */
class ModalOverlay : public juce::Component
{
public:
    ModalOverlay() = default;
    ~ModalOverlay() override;

    /** Makes the dialog the overlay's only child, visible and centred. The overlay does not own
        it and does not show itself. */
    void setContent (juce::Component& dialog);

    /** Hides the overlay when closeOnBackgroundClick is set; presses on the dialog never get
        here. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Brings the overlay to the front and dims everything behind it. */
    void paint (juce::Graphics& g) override;

    /** Centres the dialog again. */
    void resized() override;

    /** Whether a press on the dimmed background hides the overlay. */
    bool closeOnBackgroundClick = true;

    /** The hosted dialog, not owned; null until the first setContent. */
    juce::Component* content = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalOverlay)
};
