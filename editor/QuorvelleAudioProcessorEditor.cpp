/*
 * Builds the plug-in's fixed-layout editor. Each control is placed from a table of rectangles and
 * tied to its processor parameter by index, and a dimming overlay above every control hosts the
 * About and Save Preset dialogs. The editor also listens to its controls' mouse events: it tracks
 * which parameter is hovered, opens the MIDI learn menu on a right or ctrl press, and opens the
 * preset menu from the preset label. A 60 Hz timer refreshes the two lamps and the readout of the
 * hovered parameter. Presses on the background open the About box or the scale menu, and the
 * chosen scale is stored in the plug-in settings and applied through setScaleFactor. Callbacks
 * from menus and dialogs hold SafePointers, so they do nothing once the editor is deleted.
 */
#include "QuorvelleAudioProcessorEditor.h"

#include "editor/DesktopAccess.h"
#include "editor/EmbeddedFonts.h"
#include "editor/Palette.h"
#include "editor/PresetBrowser.h"
#include "editor/UiScale.h"
#include "processor/PluginSettings.h"
#include "processor/PresetFiles.h"
#include "processor/QuorvelleAudioProcessor.h"

#include <BinaryData.h>

#include <algorithm>

namespace
{
    // One control's rectangle in layout coordinates and the index of its parameter, which selects
    // its id in parameterIds and its slot in the attachment arrays.
    struct Placement
    {
        int x, y, width, height;
        int parameterIndex;

        juce::Rectangle<int> bounds() const     { return { x, y, width, height }; }
    };

    // The layout, in editor coordinates; each array follows the order of its controls.
    constexpr Placement modeDialPlacement { 132, 316, 141, 141, 0 };

    // The indices need not follow each other, because 6, 9 and 10 belong to switches. The first
    // entry goes to faders[0], which the constructor gives the Tune drag sensitivity.
    constexpr Placement faderPlacements[] {
        { 322, 242, 80, 289, 1 }, { 442, 242, 80, 289, 2 }, { 562, 242, 80, 289, 3 },
        { 682, 242, 80, 289, 4 }, { 802, 242, 80, 289, 5 }, { 922, 242, 80, 289, 7 },
        { 1042, 242, 80, 289, 8 }, { 1339, 242, 80, 289, 11 } };

    // The fifth switch, parameter 10, sits apart from the row at y 355.
    constexpr Placement switchPlacements[] {
        { 312, 524, 84, 50, 50 }, { 552, 524, 84, 50, 49 }, { 792, 524, 84, 50, 6 },
        { 1032, 524, 84, 50, 9 }, { 1182, 355, 84, 50, 10 }, { 1332, 524, 84, 50, 48 } };

    // The lamps show no parameter.
    constexpr Placement lightPlacements[] { { 55, 531, 24, 24, -1 }, { 1001, 225, 24, 24, -1 } };

    constexpr Placement largeKnobPlacements[] {
        { 78, 604, 68, 80, 12 }, { 198, 604, 68, 80, 13 }, { 318, 604, 68, 80, 14 },
        { 498, 604, 68, 80, 15 }, { 618, 604, 68, 80, 16 }, { 738, 604, 68, 80, 17 },
        { 858, 604, 68, 80, 18 }, { 978, 604, 68, 80, 19 }, { 1098, 604, 68, 80, 20 },
        { 1218, 604, 68, 80, 21 }, { 1338, 604, 68, 80, 22 } };

    // Entries follow the layout rather than numeric order; for example 33 comes before 31 and 32.
    constexpr Placement smallKnobPlacements[] {
        { 91, 776, 48, 48, 23 }, { 91, 866, 48, 48, 24 }, { 166, 866, 48, 48, 25 },
        { 286, 776, 48, 48, 26 }, { 286, 866, 48, 48, 27 }, { 481, 776, 48, 48, 29 },
        { 481, 866, 48, 48, 30 }, { 661, 776, 48, 48, 33 }, { 736, 776, 48, 48, 31 },
        { 811, 776, 48, 48, 32 }, { 961, 776, 48, 48, 36 }, { 1036, 776, 48, 48, 37 },
        { 1111, 776, 48, 48, 38 }, { 961, 866, 48, 48, 39 }, { 1036, 866, 48, 48, 40 },
        { 1111, 866, 48, 48, 41 }, { 1261, 776, 48, 48, 42 }, { 1336, 776, 48, 48, 43 },
        { 1411, 776, 48, 48, 44 }, { 1261, 866, 48, 48, 45 }, { 1336, 866, 48, 48, 46 } };

    constexpr Placement verticalSwitchPlacements[] {
        { 365, 866, 50, 60, 28 }, { 668, 866, 50, 60, 34 }, { 743, 866, 50, 60, 35 },
        { 1418, 866, 50, 60, 47 } };

    /** Places each control of a row by its entry in the row's table; a table of another
        length than its row does not compile. */
    template <typename Control, size_t size, typename Place>
    void placeEach (std::array<Control, size>& controls, const Placement (&placements)[size], Place&& place)
    {
        for (size_t i = 0; i < size; ++i)
            place (controls[i], placements[i]);
    }

    // The Tune fader is drawn out over 800 pixels for fine tuning; the framework's 250 serves
    // every other slider but the mode dial.
    constexpr int tuneDragSensitivity = 800;

    // The hot regions of the background: the two logos open the About box, the bottom-right
    // corner the scale menu.
    constexpr int leftAboutRight = 449, leftAboutBottom = 140;
    // Both regions reach the top edge, and their bounds are included: the left one covers x 0 to
    // 449 and y 0 to 140, the right one x 1150 to 1489 and y 0 to 115.
    constexpr int rightAboutLeft = 1150, rightAboutRight = 1489, rightAboutBottom = 115;
    // Measured back from the editor's current width and height, so the corner is the last 40
    // pixels along each edge.
    constexpr int scaleCornerSize = 40;
}

QuorvelleAudioProcessorEditor::QuorvelleAudioProcessorEditor (QuorvelleAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p)
{
    // The destructor briefly takes this same lock, so it cannot go on while the lock is held here
    // or anywhere else.
    const juce::ScopedLock lock (editorLock);

    backgroundImage = juce::ImageFileFormat::loadFrom (BinaryData::bg100_png, (size_t) BinaryData::bg100_pngSize);
    // numParameters marks that nothing is hovered; while it is set, the timer writes an empty
    // readout.
    hoveredParameterIndex = numParameters;
    setSize (editorLayoutWidth, editorLayoutHeight);

    setLookAndFeel (&customLookAndFeel);
    setOpaque (true);
    setPaintingIsUnclipped (true);

    // Loaded before anything reads uiScaling, which setScaleFactor does whenever the editor's
    // visibility changes.
    pluginSettings.load();

    valueReadoutLabel.setFont (EmbeddedFonts::regular (36.0f));
    valueReadoutLabel.setText (" ", juce::sendNotification);
    valueReadoutLabel.setJustificationType (juce::Justification::centredRight);
    valueReadoutLabel.setColour (juce::Label::textColourId, Palette::dimWhite);
    valueReadoutLabel.setBounds (1090, 994, 400, 40);
    addAndMakeVisible (valueReadoutLabel);

    presetNameLabel.setFont (EmbeddedFonts::regular (36.0f));
    updatePresetNameLabel();
    presetNameLabel.setJustificationType (juce::Justification::centred);
    presetNameLabel.setColour (juce::Label::textColourId, Palette::dimWhite);
    presetNameLabel.setBounds (525, 994, 480, 40);
    // The editor receives the label's events so it can brighten the label on hover and open the
    // preset menu on a press.
    presetNameLabel.addMouseListener (this, false);
    presetNameLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    presetNameLabel.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (presetNameLabel);

    // getHeight() here is editorLayoutHeight from the earlier setSize, so both buttons sit 45
    // pixels above the bottom edge.
    previousPresetButton.setBounds (25, getHeight() - 45, 18, 20);
    nextPresetButton.setBounds (55, getHeight() - 45, 18, 20);
    previousPresetButton.pointsLeft = true;
    addAndMakeVisible (previousPresetButton);
    addAndMakeVisible (nextPresetButton);
    previousPresetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    nextPresetButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    previousPresetButton.onClick = [this] { loadPreviousPreset(); };
    nextPresetButton.onClick = [this] { loadNextPreset(); };

    // Adapters that hand each table entry of placeEach to placeSlider or placeButton.
    const auto slider = [this] (juce::Slider& control, const Placement& place)
    {
        placeSlider (control, place.bounds(), place.parameterIndex);
    };
    const auto button = [this] (juce::Button& control, const Placement& place)
    {
        placeButton (control, place.bounds(), place.parameterIndex);
    };

    slider (modeDial, modeDialPlacement);
    // Set on the first fader (parameter 1) before it is placed; every other slider keeps the
    // framework's sensitivity.
    faders[0].setMouseDragSensitivity (tuneDragSensitivity);
    placeEach (faders, faderPlacements, slider);
    placeEach (switches, switchPlacements, button);
    placeEach (lights, lightPlacements, [this] (LightIndicator& light, const Placement& place)
    {
        // Lamps get no attachment and no entry in componentParameterIndex, so hovering them leaves
        // the readout as it is.
        placeLight (light, place.bounds());
    });
    // The timer feeds this second lamp the first voice's LFO display value.
    lights[1].bipolar = true;
    placeEach (largeKnobs, largeKnobPlacements, slider);
    placeEach (smallKnobs, smallKnobPlacements, slider);

    for (auto& verticalSwitch : verticalSwitches)
        verticalSwitch.isVertical = true;

    placeEach (verticalSwitches, verticalSwitchPlacements, button);

    // The dialog's size is fixed here; setContent then centres it in the overlay, and the
    // overlay's resized centres it again whenever the overlay is resized.
    aboutDialog.setBounds (0, 0, 550, 180);
    overlay.setContent (aboutDialog);

    // Added last, so that it lies above every control and takes every press while shown.
    overlay.setBounds (0, 0, editorLayoutWidth, editorLayoutHeight);
    addAndMakeVisible (overlay);
    // Kept hidden until a dialog is shown; the overlay is only ever opened and closed through
    // setVisible.
    overlay.setVisible (false);

    startTimerHz (60);

    // Enlarges the overlay and its dialog by 1.5 about (765, 525), half of the far corner (1530,
    // 1050) used by the corner mark in paint, so the enlarged overlay stays centred over the
    // editor.
    overlay.setTransform (juce::AffineTransform::scale (1.5f, 1.5f, 765.0f, 525.0f));
}

QuorvelleAudioProcessorEditor::~QuorvelleAudioProcessorEditor()
{
    // Stopped first so that no tick touches the lamps or the readout while the editor is being
    // torn down.
    stopTimer();

    // A menu left open must not outlive the look and feel it is drawn with.
    DesktopAccess::get().dismissMenus();

    {
        const juce::ScopedLock lock (editorLock);
    }

    // Cleared last, so the editor no longer refers to customLookAndFeel when the members are
    // destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
void QuorvelleAudioProcessorEditor::attachSlider (juce::Slider& control, int parameterIndex)
{
    // Assigning to the slot destroys any attachment already there, which would detach the earlier
    // control. Each parameter index must therefore appear only once among the slider tables, and
    // likewise among the button tables.
    sliderAttachments[(size_t) parameterIndex] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        audioProcessor.apvts, parameterIds[parameterIndex], control);
    // Lets the editor hear this control's enter, exit and press events; the handlers recognise the
    // control through componentParameterIndex.
    control.addMouseListener (this, false);
    componentParameterIndex[&control] = parameterIndex;
}

void QuorvelleAudioProcessorEditor::attachButton (juce::Button& control, int parameterIndex)
{
    buttonAttachments[(size_t) parameterIndex] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        audioProcessor.apvts, parameterIds[parameterIndex], control);
    control.addMouseListener (this, false);
    componentParameterIndex[&control] = parameterIndex;
}

void QuorvelleAudioProcessorEditor::placeSlider (juce::Slider& control, juce::Rectangle<int> bounds, int parameterIndex)
{
    control.setBounds (bounds);
    addAndMakeVisible (control);
    attachSlider (control, parameterIndex);
}

void QuorvelleAudioProcessorEditor::placeButton (juce::Button& control, juce::Rectangle<int> bounds, int parameterIndex)
{
    control.setBounds (bounds);
    addAndMakeVisible (control);
    attachButton (control, parameterIndex);
}

void QuorvelleAudioProcessorEditor::placeLight (LightIndicator& light, juce::Rectangle<int> bounds)
{
    light.setBounds (bounds);
    addAndMakeVisible (light);
    // Lamps start dark; from the next tick on, the timer sets their levels.
    light.level = 0.0f;
    light.repaint();
}

//==============================================================================
bool QuorvelleAudioProcessorEditor::isInAboutRegion (juce::Point<int> position) const
{
    const auto inLeftRegion = position.x <= leftAboutRight && position.y <= leftAboutBottom;
    const auto inRightRegion = position.x >= rightAboutLeft && position.x <= rightAboutRight
                            && position.y <= rightAboutBottom;
    return inLeftRegion || inRightRegion;
}

bool QuorvelleAudioProcessorEditor::isInScaleCorner (juce::Point<int> position) const
{
    return (double) position.x >= (double) (getWidth() - scaleCornerSize)
        && (double) position.y >= (double) (getHeight() - scaleCornerSize);
}

void QuorvelleAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    // The listeners added to the controls route their moves here too; only moves over the
    // background change the cursor.
    if (event.eventComponent != this)
        return;

    const auto position = event.getPosition();
    const auto overHotRegion = isInAboutRegion (position) || isInScaleCorner (position);
    setMouseCursor (overHotRegion ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void QuorvelleAudioProcessorEditor::mouseEnter (const juce::MouseEvent& event)
{
    // Brightens the label: 1.5 times the alpha of 0.53 is about 0.8.
    if (event.eventComponent == &presetNameLabel)
        presetNameLabel.setColour (juce::Label::textColourId, Palette::dimWhite.withMultipliedAlpha (1.5f));

    // Only controls in componentParameterIndex change the hovered parameter; the preset label and
    // the lamps do not.
    if (const auto found = componentParameterIndex.find (event.eventComponent); found != componentParameterIndex.end())
        hoveredParameterIndex = found->second;
}

void QuorvelleAudioProcessorEditor::mouseExit (const juce::MouseEvent& event)
{
    if (event.eventComponent == &presetNameLabel)
        presetNameLabel.setColour (juce::Label::textColourId, Palette::dimWhite);

    // Moving straight from one control onto the next may deliver the new enter first; the old
    // control's exit must not clear the new one.
    if (const auto found = componentParameterIndex.find (event.eventComponent); found != componentParameterIndex.end())
        if (found->second == hoveredParameterIndex)
            hoveredParameterIndex = numParameters;
}

void QuorvelleAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    auto* component = event.eventComponent;

    // There is no return here. The label is not in componentParameterIndex and is not this editor,
    // so the later checks pass it by.
    if (component == &presetNameLabel)
        openPresetMenu();

    if (componentParameterIndex.count (component) > 0)
    {
        // The event's own modifiers may not carry the ctrl key on every platform; ask the system.
        const auto modifiers = DesktopAccess::get().getRealtimeModifiers();

        // The press still reaches the control itself, because the editor is only an extra
        // listener.
        if (modifiers.isRightButtonDown() || modifiers.isCtrlDown())
            showMidiLearnMenu (component);
    }

    // Only presses on the background go on to the hot regions.
    if (component != this)
        return;

    const auto position = event.getPosition();

    if (isInAboutRegion (position))
        showAboutDialog();

    if (isInScaleCorner (position))
    {
        juce::Component::SafePointer<QuorvelleAudioProcessorEditor> safeThis (this);
        // The choice arrives later through the callback, which checks safeThis before touching the
        // editor.
        showUiScaleMenu (&customLookAndFeel, (float) getMaximumUiScale(),
                         [safeThis] (int percentage)
                         {
                             if (safeThis != nullptr)
                                 safeThis->onScaleChosen (percentage);
                         });
    }
}

//==============================================================================
void QuorvelleAudioProcessorEditor::visibilityChanged()
{
    // Reapplies the stored scale each time visibility changes, whatever factor was used before.
    setScaleFactor (1.0f);
}

void QuorvelleAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (36, 34, 33));
    // stretchToFit fills the whole editor even when the picture's size differs from it.
    g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, false);

    // Marks the corner that opens the scale menu; fixed to the layout, like the corner itself.
    juce::Path cornerMark;
    cornerMark.addTriangle (1498.0f, 1050.0f, 1530.0f, 1018.0f, 1530.0f, 1050.0f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillPath (cornerMark);
}

void QuorvelleAudioProcessorEditor::resized()
{
    // Keeps the overlay covering the whole editor.
    overlay.setBounds (0, 0, getWidth(), getHeight());
}

// The factor the host asks for is ignored; the scale comes from the primary display's usable area
// and the stored percentage.
void QuorvelleAudioProcessorEditor::setScaleFactor (float)
{
    const auto usableArea = DesktopAccess::get().getPrimaryUsableArea();

    // Without a usable screen area, the current scale is kept and nothing is repainted.
    if (! usableArea.has_value())
        return;

    const auto scale = getAppliedUiScale (getMaximumUiScale (*usableArea), pluginSettings.uiScaling.load());
    juce::AudioProcessorEditor::setScaleFactor (scale);
    repaint();
}

void QuorvelleAudioProcessorEditor::onScaleChosen (int percentage)
{
    // Stored before it is applied, since setScaleFactor reads uiScaling, and written to disk
    // afterwards.
    pluginSettings.uiScaling = percentage;
    setScaleFactor (1.0f);
    pluginSettings.save();
}

//==============================================================================
void QuorvelleAudioProcessorEditor::timerCallback()
{
    // Starting from 0 leaves the activity lamp dark when no voice is active; otherwise it shows
    // the largest level of any voice.
    auto level = 0.0f;

    for (const auto& voice : audioProcessor.voices)
        level = std::max (level, voice.activityLevel.load (std::memory_order_relaxed));

    lights[0].level = level;
    lights[0].repaint();

    lights[1].level = audioProcessor.voices[0].lfoDisplayValue.load (std::memory_order_relaxed);
    lights[1].repaint();

    juce::String text;

    // With nothing hovered, text stays empty and the readout is cleared.
    if (hoveredParameterIndex != numParameters)
    {
        const auto index = hoveredParameterIndex;
        // Gives, for example, "CUTOFF: " followed by the processor's display text for the current
        // value, with the name in capitals.
        text = juce::String (parameterNames[index]).toUpperCase() + ": "
             + audioProcessor.getParameterDisplayText (index, audioProcessor.getParameterValue (index));
    }

    // The label is only updated when the text changes, so an unchanged readout does not set the
    // text again on every tick.
    if (text != lastReadoutText)
    {
        lastReadoutText = text;
        valueReadoutLabel.setText (text, juce::sendNotificationAsync);
    }
}

//==============================================================================
void QuorvelleAudioProcessorEditor::showMidiLearnMenu (juce::Component* control)
{
    const auto found = componentParameterIndex.find (control);

    if (found == componentParameterIndex.end())
        return;

    const auto parameterIndex = found->second;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&customLookAndFeel);
    // Ids 1 and 2 are matched in the callback below; 0, a menu dismissed without a choice, does
    // nothing.
    menu.addItem (1, "Midi Learn");

    // -1 means no controller is mapped, so "Remove Midi Mapping" is offered only when a mapping
    // exists.
    if (audioProcessor.getMidiLearnController (parameterIndex) != -1)
        menu.addItem (2, "Remove Midi Mapping");

    juce::Component::SafePointer<QuorvelleAudioProcessorEditor> safeThis (this);
    DesktopAccess::get().showMenu (std::move (menu), [safeThis, parameterIndex] (int result)
    {
        if (safeThis == nullptr)
            return;

        if (result == 1)
            safeThis->audioProcessor.startMidiLearn (parameterIndex);
        else if (result == 2)
            safeThis->audioProcessor.removeMidiLearn (parameterIndex);
    });
}

void QuorvelleAudioProcessorEditor::showAboutDialog()
{
    // Set again because showSavePresetDialog may have put the Save dialog into the overlay.
    overlay.setContent (aboutDialog);
    overlay.setVisible (true);
}

//==============================================================================
void QuorvelleAudioProcessorEditor::openPresetMenu()
{
    // The menu drops its result once this editor, its owner, is gone.
    showPresetMenu (audioProcessor, customLookAndFeel,
                    [this] (const juce::String& category, const juce::String&) { recordLoadedPresetCategory (category); },
                    [this] (const juce::String& category) { showSavePresetDialog (category); },
                    [this] { deleteCurrentPreset(); },
                    *this);
}

void QuorvelleAudioProcessorEditor::recordLoadedPresetCategory (const juce::String& category)
{
    // The load was already done by handlePresetMenuResult; here only the category is recorded, and
    // the label shows whatever program name the processor now has.
    audioProcessor.setCurrentPresetCategory (category);
    updatePresetNameLabel();
}

void QuorvelleAudioProcessorEditor::deleteCurrentPreset()
{
    // A name or category that could reach outside the presets folder addresses no file.
    const auto file = getPresetFile (audioProcessor.getCurrentPresetCategory(), audioProcessor.getProgramName (0));

    // Only an existing file is deleted; the loaded settings, the program name and the label stay
    // as they are.
    if (file.existsAsFile())
        file.deleteFile();
}

void QuorvelleAudioProcessorEditor::updatePresetNameLabel()
{
    // Program 0 carries the name of the current preset.
    presetNameLabel.setText (audioProcessor.getProgramName (0).toUpperCase(), juce::sendNotification);
}

void QuorvelleAudioProcessorEditor::showSavePresetDialog (const juce::String& category)
{
    juce::Component::SafePointer<QuorvelleAudioProcessorEditor> safeThis (this);

    // Button index 0 is Save; any other button just hides the overlay.
    savePresetDialog.show ("Save Preset", { "Save", "Cancel" },
                           [safeThis, category] (juce::String text, int buttonIndex)
                           {
                               if (safeThis == nullptr)
                                   return;

                               // A save that fails keeps the dialog open, with its reason under
                               // the typed name, so the user can try again.
                               if (buttonIndex == 0 && ! safeThis->savePresetAs (category, text))
                                   return;

                               safeThis->overlay.setVisible (false);
                           });

    // The content is swapped in after show() is called; the overlay makes it its only child and
    // centres it.
    overlay.setContent (savePresetDialog);
    overlay.setVisible (true);
}

bool QuorvelleAudioProcessorEditor::savePresetAs (const juce::String& category, const juce::String& name)
{
    // A non-empty message from findPresetSaveProblem rejects the name before the program name or
    // any file is touched.
    if (const auto problem = findPresetSaveProblem (category, name); problem.isNotEmpty())
    {
        savePresetDialog.showMessage (problem);
        return false;
    }

    // The program is renamed first, so that the file written carries the new name; a save that
    // does not happen takes the old name back.
    const auto previousName = audioProcessor.getProgramName (0);
    audioProcessor.changeProgramName (0, name);

    if (! audioProcessor.savePreset (category, name))
    {
        audioProcessor.changeProgramName (0, previousName);
        savePresetDialog.showMessage ("The preset could not be saved.");
        return false;
    }

    // Recorded only after a successful save, so the arrow buttons then walk the category that was
    // saved into.
    audioProcessor.setCurrentPresetCategory (category);
    updatePresetNameLabel();
    return true;
}

void QuorvelleAudioProcessorEditor::loadPreviousPreset()
{
    const auto category = audioProcessor.getCurrentPresetCategory();
    // The current program name finds the position. A name not in the category gives the first
    // preset, and an empty category gives an empty name.
    audioProcessor.loadPreset (category, getPreviousPresetName (category, audioProcessor.getProgramName (0)));
}

void QuorvelleAudioProcessorEditor::loadNextPreset()
{
    const auto category = audioProcessor.getCurrentPresetCategory();
    // Steps forward the same way, wrapping from the last preset to the first.
    audioProcessor.loadPreset (category, getNextPresetName (category, audioProcessor.getProgramName (0)));
}
