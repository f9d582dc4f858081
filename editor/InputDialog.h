#pragma once

#include "editor/RoundedPanel.h"

#include <functional>

/** A small text-entry panel: a title, a single-line text field and a row of text buttons. A
    click on a button reports the field's text and the button's index; the dialog never closes
    itself, its owner decides what follows. */
class InputDialog : public RoundedPanel
{
public:
    /** Receives the text field's text and the index of the clicked button (0 = first label). */
    using ResultCallback = std::function<void (juce::String text, int buttonIndex)>;

    InputDialog();
    ~InputDialog() override;

    /** Sets the title and the result callback, rebuilds the button row from the labels (in
        display order), clears the text field and the message and lays the dialog out. May be
        called again at any time. */
    void show (const juce::String& newTitle, const juce::StringArray& buttonLabels,
               ResultCallback callback);

    /** Shows one line of text between the field and the buttons, such as why a result was not
        taken; the field keeps what was typed. The next show clears it. */
    void showMessage (const juce::String& newMessage);

    /** The message shown, or an empty text. */
    const juce::String& getMessage() const noexcept     { return message; }

    /** Draws the panel, then the title in the light font, centred at the top, and the message. */
    void paint (juce::Graphics& g) override;

    /** Places the text field (400 x 25 at y 70, centred) and the buttons (100 x 25, 15 apart,
        centred, 40 above the bottom edge). */
    void resized() override;

private:
    juce::String title;
    juce::String message;
    ResultCallback onResult;
    juce::TextEditor textEditor;
    juce::OwnedArray<juce::TextButton> buttons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputDialog)
};
