/*
 * Runs the text-entry panel. show resets the title, message, callback, text field and button row,
 * then lays them out. Each button's click handler passes the field's current text and the button's
 * index to the stored callback. resized recomputes the positions from the current button count.
 */
#include "editor/InputDialog.h"

#include "editor/EmbeddedFonts.h"
#include "editor/Palette.h"

InputDialog::InputDialog()
{
    setSize (450, 200);
}

InputDialog::~InputDialog()
{
    // The buttons' click handlers read the text field, so they go first.
    buttons.clear();
}

void InputDialog::show (const juce::String& newTitle, const juce::StringArray& buttonLabels,
                        ResultCallback callback)
{
    title = newTitle;
    message.clear();
    onResult = std::move (callback);

    buttons.clear();

    for (int i = 0; i < buttonLabels.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton (buttonLabels[i]));
        // Capturing i fixes each button's index when it is created, while the text is read when
        // the click happens.
        button->onClick = [this, i]
        {
            if (onResult)
                onResult (textEditor.getText(), i);
        };
        addAndMakeVisible (button);
    }

    textEditor.clear();
    addAndMakeVisible (textEditor);
    textEditor.setMultiLine (false, true);

    // resized is called directly because the dialog's size may not change, and then the framework
    // would not lay out the new buttons.
    resized();
    repaint();
}

void InputDialog::showMessage (const juce::String& newMessage)
{
    message = newMessage;
    repaint();
}

void InputDialog::paint (juce::Graphics& g)
{
    RoundedPanel::paint (g);

    g.setColour (Palette::accent.withAlpha (0.7f));
    g.setFont (EmbeddedFonts::light (24.0f));
    g.drawFittedText (title, juce::Rectangle<int> (10, 10, getWidth() - 20, 50),
                      juce::Justification::centredTop, 3, 0.0f);

    if (message.isNotEmpty())
    {
        g.setColour (Palette::accent);
        g.setFont (EmbeddedFonts::regular (15.0f));
        g.drawFittedText (message, juce::Rectangle<int> (10, 105, getWidth() - 20, 40),
                          juce::Justification::centred, 1, 0.0f);
    }
}

void InputDialog::resized()
{
    textEditor.setFont (EmbeddedFonts::regular (16.0f));
    textEditor.setBounds (getWidth() / 2 - 200, 70, 400, 25);

    const auto n = buttons.size();

    if (n == 0)
        return;

    // This is the left edge of the centred row. With width 450 and 3 buttons, (450 - 300 - 30) / 2
    // = 60, so the buttons start at 60, 175 and 290.
    const auto left = (getWidth() - n * 100 - (n - 1) * 15) * 0.5;

    for (int i = 0; i < n; ++i)
        buttons[i]->setBounds ((int) (left + i * 115), getHeight() - 40, 100, 25);
}
