#pragma once

#include "editor/AboutDialog.h"
#include "editor/CustomLookAndFeel.h"
#include "editor/InputDialog.h"
#include "editor/LightIndicator.h"
#include "editor/ModalOverlay.h"
#include "editor/ModeDial.h"
#include "editor/RotaryKnobBf.h"
#include "editor/RotaryKnobSmall.h"
#include "editor/SliderQuorvelle.h"
#include "editor/ToggleBitmapSwitch.h"
#include "editor/TriangleButton.h"
#include "engine/ParameterModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <map>
#include <memory>

class QuorvelleAudioProcessor;

/**
    The plug-in's editor window: a fixed layout of 1530 x 1050 logical pixels over one
    background picture, shown as a whole at the user's chosen scale.

    It holds one control per parameter, bound through the parameter tree's attachments, a value
    readout of the control under the mouse, the preset name between two arrows (a click on the
    name opens the preset menu), two lamps fed from the voices at 60 Hz, and an overlay that
    shows the About box and the save dialog. A right or ctrl press on a control opens its
    MIDI-learn menu; the bottom-right corner opens the scale menu.

    Everything runs on the message thread. The audio thread's state is read only through atomics
    (the lamps) and the processor's thread-safe operations (the readout).
*/
class QuorvelleAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::Timer
{
public:
    /** Builds the whole layout bound to p's parameters; p must outlive the editor. Only the
        processor's createEditor makes one. */
    explicit QuorvelleAudioProcessorEditor (QuorvelleAudioProcessor& p);

    /** Stops the timer before anything is released; the attachments go before their controls. */
    ~QuorvelleAudioProcessorEditor() override;

    //==============================================================================
    /** Sets the pointing hand over the About regions and the scale corner of the background. */
    void mouseMove (const juce::MouseEvent& event) override;

    /** Tracks the control under the mouse for the readout and lights up the preset name. */
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** Opens the preset menu (press on the name), the MIDI-learn menu (right or ctrl press on a
        control), the About box or the scale menu (presses in their regions of the background). */
    void mouseDown (const juce::MouseEvent& event) override;

    /** Re-applies the scale each time the editor is shown or hidden. */
    void visibilityChanged() override;

    void paint (juce::Graphics& g) override;

    /** Keeps the overlay over the whole editor. */
    void resized() override;

    /** Applies the user's scale from the settings, capped to fit the primary display and never
        below 0.5. The host's requested scale is not used. Does nothing without a display. */
    void setScaleFactor (float newScale) override;

    /** Feeds the lamps from the voices and refreshes the readout of the hovered control. */
    void timerCallback() override;

    //==============================================================================
    /** Shows the program name, upper-cased, in the preset label. Message thread; the processor
        carries renames made on other threads here. */
    void updatePresetNameLabel();

    /** Opens the "Save Preset" dialog in the overlay; "Save" names the program after the typed
        text, records the category and writes the preset file. A name that is refused, or a
        write that fails, changes nothing and keeps the dialog open with the reason. */
    void showSavePresetDialog (const juce::String& category);

    /** Load the previous or next preset of the current category, wrapping around; a program
        name not found in the category loads its first preset. */
    void loadPreviousPreset();
    void loadNextPreset();

    /** Opens the MIDI-learn menu of control's parameter: "Midi Learn", and "Remove Midi Mapping"
        when a controller is bound to it. */
    void showMidiLearnMenu (juce::Component* control);

    /** Shows the About box in the overlay. */
    void showAboutDialog();

private:
    void attachSlider (juce::Slider& control, int parameterIndex);
    void attachButton (juce::Button& control, int parameterIndex);
    void placeSlider (juce::Slider& control, juce::Rectangle<int> bounds, int parameterIndex);
    void placeButton (juce::Button& control, juce::Rectangle<int> bounds, int parameterIndex);
    void placeLight (LightIndicator& light, juce::Rectangle<int> bounds);

    bool isInAboutRegion (juce::Point<int> position) const;
    bool isInScaleCorner (juce::Point<int> position) const;

    void openPresetMenu();
    void recordLoadedPresetCategory (const juce::String& category);
    void deleteCurrentPreset();
    bool savePresetAs (const juce::String& category, const juce::String& name);
    void onScaleChosen (int percentage);

    //==============================================================================
    QuorvelleAudioProcessor& audioProcessor;
    int hoveredParameterIndex = numParameters;
    juce::CriticalSection editorLock;
    CustomLookAndFeel customLookAndFeel;
    std::map<juce::Component*, int> componentParameterIndex;

    ModeDial modeDial;
    std::array<SliderQuorvelle, 8> faders;
    std::array<ToggleBitmapSwitch, 6> switches;
    std::array<LightIndicator, 2> lights;
    std::array<RotaryKnobBf, 11> largeKnobs;
    std::array<RotaryKnobSmall, 21> smallKnobs;
    std::array<ToggleBitmapSwitch, 4> verticalSwitches;

    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numParameters> sliderAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, numParameters> buttonAttachments;

    juce::Image backgroundImage;
    InputDialog savePresetDialog;
    juce::Label valueReadoutLabel;
    juce::Label presetNameLabel;
    ModalOverlay overlay;
    AboutDialog aboutDialog;
    TriangleButton previousPresetButton;
    TriangleButton nextPresetButton;
    juce::String lastReadoutText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvelleAudioProcessorEditor)
};
