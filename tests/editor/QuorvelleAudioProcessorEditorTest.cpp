/*
 * Tests the plugin editor through the shared EditorTest fixture, covering its fixed layout, the
 * binding between each control and its parameter, background hot spots, context menus, the hover
 * readout, the lamps, preset-name updates and painting. The controlPlaces table drives most tests:
 * each entry pairs a parameter index with the bounds of its control, and findChild locates a
 * control by those bounds. Several tests call timerCallback by hand to advance the readout and
 * lamps one tick at a time. Others trigger menu results through the recorded callbacks in
 * desktop.openedMenus.
 */
#include "EditorTestSupport.h"

#include "editor/LightIndicator.h"
#include "editor/Palette.h"
#include "editor/ModeDial.h"
#include "editor/RotaryKnobBf.h"
#include "editor/RotaryKnobSmall.h"
#include "editor/SliderQuorvelle.h"
#include "editor/ToggleBitmapSwitch.h"
#include "editor/TriangleButton.h"

#include <map>
#include <set>
#include <thread>

namespace
{
    // One control's parameter index and its bounds in editor coordinates.
    struct ControlPlace
    {
        // Position in the processor's getParameters() list, matching the indices used by
        // setParameter and changedIndices.
        int parameterIndex;
        // Exact component bounds, used as the lookup key for findChild, so it must match the
        // editor's setBounds call.
        juce::Rectangle<int> bounds;
    };

    // Where each parameter's control sits: the captions of the background picture are drawn for
    // exactly these places.
    const ControlPlace controlPlaces[] {
        { 0, { 132, 316, 141, 141 } },
        { 1, { 322, 242, 80, 289 } }, { 2, { 442, 242, 80, 289 } }, { 3, { 562, 242, 80, 289 } },
        { 4, { 682, 242, 80, 289 } }, { 5, { 802, 242, 80, 289 } }, { 7, { 922, 242, 80, 289 } },
        { 8, { 1042, 242, 80, 289 } }, { 11, { 1339, 242, 80, 289 } },
        { 50, { 312, 524, 84, 50 } }, { 49, { 552, 524, 84, 50 } }, { 6, { 792, 524, 84, 50 } },
        { 9, { 1032, 524, 84, 50 } }, { 10, { 1182, 355, 84, 50 } }, { 48, { 1332, 524, 84, 50 } },
        { 12, { 78, 604, 68, 80 } }, { 13, { 198, 604, 68, 80 } }, { 14, { 318, 604, 68, 80 } },
        { 15, { 498, 604, 68, 80 } }, { 16, { 618, 604, 68, 80 } }, { 17, { 738, 604, 68, 80 } },
        { 18, { 858, 604, 68, 80 } }, { 19, { 978, 604, 68, 80 } }, { 20, { 1098, 604, 68, 80 } },
        { 21, { 1218, 604, 68, 80 } }, { 22, { 1338, 604, 68, 80 } },
        { 23, { 91, 776, 48, 48 } }, { 24, { 91, 866, 48, 48 } }, { 25, { 166, 866, 48, 48 } },
        { 26, { 286, 776, 48, 48 } }, { 27, { 286, 866, 48, 48 } }, { 29, { 481, 776, 48, 48 } },
        { 30, { 481, 866, 48, 48 } }, { 33, { 661, 776, 48, 48 } }, { 31, { 736, 776, 48, 48 } },
        { 32, { 811, 776, 48, 48 } }, { 36, { 961, 776, 48, 48 } }, { 37, { 1036, 776, 48, 48 } },
        { 38, { 1111, 776, 48, 48 } }, { 39, { 961, 866, 48, 48 } }, { 40, { 1036, 866, 48, 48 } },
        { 41, { 1111, 866, 48, 48 } }, { 42, { 1261, 776, 48, 48 } }, { 43, { 1336, 776, 48, 48 } },
        { 44, { 1411, 776, 48, 48 } }, { 45, { 1261, 866, 48, 48 } }, { 46, { 1336, 866, 48, 48 } },
        { 28, { 365, 866, 50, 60 } }, { 34, { 668, 866, 50, 60 } }, { 35, { 743, 866, 50, 60 } },
        { 47, { 1418, 866, 50, 60 } } };

    // Parameter indices that individual tests refer to by name.
    constexpr int tune = 1, lfoSpeed = 7, sampleAndHold = 10, lfo10x = 28, fxFold = 36;

    // Linear search of controlPlaces; returns an empty rectangle when the index has no entry.
    juce::Rectangle<int> boundsOf (int parameterIndex)
    {
        for (const auto& place : controlPlaces)
            if (place.parameterIndex == parameterIndex)
                return place.bounds;

        return {};
    }

    // Snapshot of every parameter's normalised value, in getParameters() order, so two snapshots
    // can be compared index by index.
    std::vector<float> allValues (QuorvelleAudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    // Indices whose values differ by exact float comparison; after is expected to be at least as
    // long as before.
    std::set<int> changedIndices (const std::vector<float>& before, const std::vector<float>& after)
    {
        std::set<int> changed;

        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                changed.insert ((int) i);

        return changed;
    }
}

//==============================================================================
TEST_F (EditorTest, OpensAtTheFixedLayoutShowingTheProgramNameAndNoReadoutLampsOrOverlay)
{
    // The editor has one fixed size of 1530 by 1050 and cannot be resized.
    EXPECT_EQ (editor->getWidth(), 1530);
    EXPECT_EQ (editor->getHeight(), 1050);
    EXPECT_FALSE (editor->isResizable());
    // Before any program name arrives, the preset label shows dashes and the readout holds a
    // single space rather than being empty.
    EXPECT_EQ (presetLabel().getText(), "-----");
    EXPECT_EQ (readoutLabel().getText(), " ");
    EXPECT_FALSE (overlay().isVisible());
    // The hidden overlay already covers the whole editor.
    EXPECT_EQ (overlay().getBounds(), editor->getLocalBounds());

    for (auto* light : findChildren<LightIndicator>())
        EXPECT_EQ (light->level, 0.0f);

    // The 16 ms timer drives the readout and lamp updates checked in the later tests.
    EXPECT_TRUE (editor->isTimerRunning());
    EXPECT_EQ (editor->getTimerInterval(), 16);
}

TEST_F (EditorTest, ShowsTheOverlayAboveEveryOtherChild)
{
    // JUCE paints later children on top, so being the last child puts the overlay above every
    // control.
    EXPECT_EQ (editor->getChildren().getLast(), &overlay());
}

TEST_F (EditorTest, CentresTheAboutBoxInTheOverlayDrawnOneAndAHalfTimesLargerAboutTheCentre)
{
    ASSERT_EQ (overlay().getNumChildComponents(), 1);
    // The about box is centred: (1530 - 550) / 2 = 490 and (1050 - 180) / 2 = 435.
    EXPECT_EQ (overlay().getChildComponent (0)->getBounds(), juce::Rectangle<int> (490, 435, 550, 180));
    // The scale pivots on the editor centre (765, 525), so the enlarged box stays centred.
    EXPECT_EQ (overlay().getTransform(), juce::AffineTransform::scale (1.5f, 1.5f, 765.0f, 525.0f));
}

TEST_F (EditorTest, KeepsTheOverlayOverTheWholeEditorAfterAResize)
{
    // After a resize the overlay must follow the editor's new local bounds.
    editor->setSize (800, 600);
    EXPECT_EQ (overlay().getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
}

TEST_F (EditorTest, PlacesEachParameterControlAtItsPlaceInTheLayout)
{
    // Index 0 is the mode dial. The faders, large knobs, small knobs and the two kinds of switch
    // are checked by index group below.
    EXPECT_NE (findChild<ModeDial> (boundsOf (0)), nullptr);

    for (int index : { 1, 2, 3, 4, 5, 7, 8, 11 })
        EXPECT_NE (findChild<SliderQuorvelle> (boundsOf (index)), nullptr) << index;

    for (int index = 12; index <= 22; ++index)
        EXPECT_NE (findChild<RotaryKnobBf> (boundsOf (index)), nullptr) << index;

    for (int index : { 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46 })
        EXPECT_NE (findChild<RotaryKnobSmall> (boundsOf (index)), nullptr) << index;

    for (int index : { 50, 49, 6, 9, 10, 48 })
    {
        auto* horizontal = findChild<ToggleBitmapSwitch> (boundsOf (index));
        ASSERT_NE (horizontal, nullptr) << index;
        // These six switches lie flat. The four in the next loop stand upright.
        EXPECT_FALSE (horizontal->isVertical);
    }

    for (int index : { 28, 34, 35, 47 })
    {
        auto* vertical = findChild<ToggleBitmapSwitch> (boundsOf (index));
        ASSERT_NE (vertical, nullptr) << index;
        EXPECT_TRUE (vertical->isVertical);
    }

    // The two lamps and the two preset arrows have no parameter, so their bounds are written out
    // here.
    auto* levelLamp = findChild<LightIndicator> ({ 55, 531, 24, 24 });
    auto* lfoLamp = findChild<LightIndicator> ({ 1001, 225, 24, 24 });
    ASSERT_NE (levelLamp, nullptr);
    ASSERT_NE (lfoLamp, nullptr);
    EXPECT_FALSE (levelLamp->bipolar);
    EXPECT_TRUE (lfoLamp->bipolar);

    auto* previous = findChild<TriangleButton> ({ 25, 1005, 18, 20 });
    auto* next = findChild<TriangleButton> ({ 55, 1005, 18, 20 });
    ASSERT_NE (previous, nullptr);
    ASSERT_NE (next, nullptr);
    EXPECT_TRUE (previous->pointsLeft);
    EXPECT_FALSE (next->pointsLeft);
}

TEST_F (EditorTest, MovingEachControlChangesExactlyItsOwnParameter)
{
    std::set<int> boundIndices;

    // Each control is moved into the opposite half of its range, 0.125 or 0.875, or a toggle is
    // flipped, so its value always changes. Synchronous notification lets the parameter update
    // before the comparison.
    for (const auto& place : controlPlaces)
    {
        const auto before = allValues (*processor);

        if (auto* slider = findChild<juce::Slider> (place.bounds))
            slider->setValue (slider->getValue() > 0.5 ? 0.125 : 0.875, juce::sendNotificationSync);
        else if (auto* button = findChild<juce::ToggleButton> (place.bounds))
            button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
        else
            FAIL() << "no control for parameter " << place.parameterIndex;

        // Any other parameter changing at the same time would show up here as an extra index.
        EXPECT_EQ (changedIndices (before, allValues (*processor)), std::set<int> { place.parameterIndex })
            << "parameter " << place.parameterIndex;
        boundIndices.insert (place.parameterIndex);
    }

    // Together with the per-place check, this shows the table gives every parameter exactly one
    // control.
    EXPECT_EQ (boundIndices.size(), (size_t) numParameters);
}

TEST_F (EditorTest, AParameterChangeMovesExactlyItsOwnControl)
{
    // Records each slider's value and each toggle's state (as 0 or 1), keyed by component.
    auto controlStates = [this]
    {
        std::map<juce::Component*, double> states;

        for (auto* slider : findChildren<juce::Slider>())
            states[slider] = slider->getValue();

        for (auto* button : findChildren<juce::ToggleButton>())
            states[button] = button->getToggleState() ? 1.0 : 0.0;

        return states;
    };

    for (const auto& place : controlPlaces)
    {
        const auto before = controlStates();
        // Drives the parameter to the extreme opposite its current half, so a bound control is
        // bound to move.
        setParameter (place.parameterIndex, parameterValue (place.parameterIndex) >= 0.5f ? 0.0f : 1.0f);
        const auto after = controlStates();

        std::vector<juce::Component*> moved;

        for (const auto& [control, value] : before)
            if (after.at (control) != value)
                moved.push_back (control);

        // Exactly one control may react, and it must be the one at this parameter's place.
        ASSERT_EQ (moved.size(), 1u) << "parameter " << place.parameterIndex;
        EXPECT_EQ (moved.front()->getBounds(), place.bounds) << "parameter " << place.parameterIndex;
    }
}

TEST_F (EditorTest, NeedsEightHundredPixelsOfDragForTuneTwoHundredForTheModeAnd250ForTheRest)
{
    for (const auto& place : controlPlaces)
    {
        if (auto* slider = findChild<juce::Slider> (place.bounds))
        {
            // Drag sensitivity is 800 pixels for tune, 200 for the mode dial and 250 for every
            // other slider. Toggles are skipped because they are not sliders.
            const auto expected = place.parameterIndex == tune ? 800 : place.parameterIndex == 0 ? 200 : 250;
            EXPECT_EQ (slider->getMouseDragSensitivity(), expected) << "parameter " << place.parameterIndex;
        }
    }
}

//==============================================================================
TEST_F (EditorTest, PressesOnTheBackgroundActOnlyInsideTheAboutRegionsAndTheScaleCorner)
{
    // The result expected from a press on the bare background.
    enum class Opens { nothing, about, scaleMenu };

    const struct
    {
        int x, y;
        Opens opens;
    } presses[] {
        { 449, 140, Opens::about }, { 450, 140, Opens::nothing }, { 449, 141, Opens::nothing },
        { 1150, 0, Opens::about }, { 1489, 115, Opens::about }, { 1149, 10, Opens::nothing },
        { 1490, 10, Opens::nothing }, { 1300, 116, Opens::nothing },
        { 1490, 1010, Opens::scaleMenu }, { 1489, 1049, Opens::nothing }, { 1529, 1009, Opens::nothing },
        { 765, 700, Opens::nothing } };

    for (const auto& press : presses)
    {
        // The overlay and the menu list are reset before each press, so each result reflects that
        // press alone.
        overlay().setVisible (false);
        desktop.openedMenus.clear();

        pressOn (*editor, press.x, press.y);

        EXPECT_EQ (overlay().isVisible(), press.opens == Opens::about) << press.x << ", " << press.y;
        EXPECT_EQ (desktop.openedMenus.size(), press.opens == Opens::scaleMenu ? 1u : 0u) << press.x << ", " << press.y;

        // The cursor turns into a pointing hand exactly where a press acts.
        editor->mouseMove (mouseEventAt (*editor, press.x, press.y));
        const auto expectedCursor = press.opens == Opens::nothing ? juce::MouseCursor::NormalCursor
                                                                  : juce::MouseCursor::PointingHandCursor;
        EXPECT_TRUE (editor->getMouseCursor() == expectedCursor) << press.x << ", " << press.y;
    }
}

TEST_F (EditorTest, ShowingTheAboutBoxTwiceLeavesItTheOverlaysOnlyChild)
{
    // Both presses fall inside an about region, so the about box is shown twice in a row.
    pressOn (*editor, 10, 10);
    overlay().setVisible (false);
    pressOn (*editor, 1200, 10);

    EXPECT_TRUE (overlay().isVisible());
    // Showing it again must not add a second about box to the overlay.
    EXPECT_EQ (overlay().getNumChildComponents(), 1);
}

TEST_F (EditorTest, AnyPressOnThePresetNameOpensThePresetMenuAndNoMidiLearnMenu)
{
    // A plain press, a right-button press and a ctrl press all give the same result on the preset
    // label.
    for (auto modifiers : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                            juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) })
    {
        desktop.openedMenus.clear();
        desktop.modifiers = modifiers;

        pressOn (presetLabel());

        ASSERT_EQ (desktop.openedMenus.size(), 1u);
        // describeMenu numbers items by their result IDs, so this is the preset menu's first item.
        EXPECT_EQ (describeMenu (desktop.lastMenu().menu).front(), "1 Delete Preset");
    }
}

TEST_F (EditorTest, OnlyARightOrCtrlPressOnAControlOpensItsMidiLearnMenu)
{
    auto& knob = *findChild<juce::Slider> (boundsOf (fxFold));

    // A plain press on a control is left to the control itself and opens no menu.
    pressOn (knob);
    EXPECT_TRUE (desktop.openedMenus.empty());

    for (auto flag : { juce::ModifierKeys::rightButtonModifier, juce::ModifierKeys::ctrlModifier })
    {
        desktop.openedMenus.clear();
        desktop.modifiers = juce::ModifierKeys (flag);
        pressOn (knob);

        ASSERT_EQ (desktop.openedMenus.size(), 1u);
        EXPECT_EQ (describeMenu (desktop.lastMenu().menu), std::vector<std::string> { "1 Midi Learn" });
    }
}

TEST_F (EditorTest, MidiLearnMenuArmsLearningRemovesAMappingOrChangesNothing)
{
    auto& knob = *findChild<juce::Slider> (boundsOf (fxFold));
    desktop.modifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    pressOn (knob);
    // Result 0 is a dismissed menu: nothing becomes armed, and -1 means no parameter is waiting to
    // learn.
    desktop.lastMenu().onResult (0);
    EXPECT_EQ (processor->getMidiLearnParameter(), -1);

    // Result 1 arms learning for the pressed knob's parameter.
    desktop.lastMenu().onResult (1);
    EXPECT_EQ (processor->getMidiLearnParameter(), fxFold);

    // Completing the learn with controller 74 gives the knob a mapping, so its menu gains a
    // removal item.
    processor->assignMidiLearnController (74);
    pressOn (knob);
    EXPECT_EQ (describeMenu (desktop.lastMenu().menu),
               (std::vector<std::string> { "1 Midi Learn", "2 Remove Midi Mapping" }));

    // Dismissing the menu keeps the mapping. Result 2 removes it.
    desktop.lastMenu().onResult (0);
    EXPECT_EQ (processor->getMidiLearnController (fxFold), 74);

    desktop.lastMenu().onResult (2);
    EXPECT_EQ (processor->getMidiLearnController (fxFold), -1);
}

TEST_F (EditorTest, MenusLeftOpenWhenTheEditorClosesDoNothingAfterwards)
{
    desktop.modifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    pressOn (*findChild<juce::Slider> (boundsOf (fxFold)));
    // The result callbacks are copied out so they can be called after the editor is gone.
    auto midiLearnResult = desktop.lastMenu().onResult;

    // This point lies in the scale corner, so the press opens the scale menu.
    pressOn (*editor, 1500, 1020);
    auto scaleResult = desktop.lastMenu().onResult;

    closeEditor();

    // Late results from either menu must neither arm learning nor change the stored UI scaling
    // from 100.
    midiLearnResult (1);
    scaleResult (9);

    EXPECT_EQ (processor->getMidiLearnParameter(), -1);
    EXPECT_EQ (pluginSettings.uiScaling.load(), 100);
}

//==============================================================================
TEST_F (EditorTest, ReadoutKeepsItsSingleSpaceUntilAControlIsFirstHovered)
{
    // Ticks without any hover leave the initial single space in place.
    editor->timerCallback();
    editor->timerCallback();
    EXPECT_EQ (readoutLabel().getText(), " ");

    auto& fader = *findChild<juce::Slider> (boundsOf (tune));
    editor->mouseEnter (mouseEventAt (fader, 1, 1));
    editor->timerCallback();
    // Hovering only marks the control. The text itself changes on the next timer tick.
    EXPECT_EQ (readoutLabel().getText(), "TUNE: 50%");

    editor->mouseExit (mouseEventAt (fader, 1, 1));
    editor->timerCallback();
    // Leaving a control clears the readout to an empty string, not to the initial space.
    EXPECT_EQ (readoutLabel().getText(), "");
}

TEST_F (EditorTest, ReadoutShowsTheUpperCasedNameAndTheValueTextOfTheHoveredControl)
{
    // These values are set before hovering so that each readout below has a known value.
    setParameter (sampleAndHold, 1.0f);
    setParameter (lfo10x, 1.0f);
    setParameter (lfoSpeed, 0.5f);

    const struct
    {
        int parameterIndex;
        const char* readout;
    } cases[] {
        { sampleAndHold, "SAMPLE & HOLD: On" },
        { lfo10x, "LFO 10X SPEED: On" },
        { lfoSpeed, "LFO SPEED: 100.8 Hz" } };

    for (const auto& c : cases)
    {
        // Each case hovers the control at its place and ticks once before reading the text.
        editor->mouseEnter (mouseEventAt (*findChild<juce::Component> (boundsOf (c.parameterIndex)), 1, 1));
        editor->timerCallback();
        EXPECT_EQ (readoutLabel().getText(), c.readout);
    }
}

TEST_F (EditorTest, ReadoutFollowsAutomationOfTheHoveredControlWithinOneTick)
{
    editor->mouseEnter (mouseEventAt (*findChild<juce::Component> (boundsOf (lfoSpeed)), 1, 1));

    // The readout follows value changes on the next tick while the control stays hovered, without
    // the mouse moving again.
    setParameter (lfoSpeed, 0.0f);
    editor->timerCallback();
    EXPECT_EQ (readoutLabel().getText(), "LFO SPEED: 0.10 Hz");

    setParameter (lfoSpeed, 1.0f);
    editor->timerCallback();
    EXPECT_EQ (readoutLabel().getText(), "LFO SPEED: 50.0 Hz");
}

TEST_F (EditorTest, MovingStraightFromOneControlOntoTheNextKeepsTheReadoutOnTheNext)
{
    auto& first = *findChild<juce::Component> (boundsOf (sampleAndHold));
    auto& second = *findChild<juce::Component> (boundsOf (lfo10x));

    editor->mouseEnter (mouseEventAt (first, 1, 1));
    // When the mouse moves between adjacent controls, the second enter can arrive before the first
    // exit. That late exit must not clear the readout for the new control.
    editor->mouseEnter (mouseEventAt (second, 1, 1));
    editor->mouseExit (mouseEventAt (first, 1, 1));
    editor->timerCallback();

    EXPECT_TRUE (readoutLabel().getText().startsWith ("LFO 10X SPEED: "));
}

TEST_F (EditorTest, PresetNameBrightensUnderTheMouse)
{
    editor->mouseEnter (mouseEventAt (presetLabel(), 1, 1));
    // Hovering raises the label's text alpha to 202. Leaving it restores the dim palette colour.
    EXPECT_EQ (presetLabel().findColour (juce::Label::textColourId).getAlpha(), 202);

    editor->mouseExit (mouseEventAt (presetLabel(), 1, 1));
    EXPECT_EQ (presetLabel().findColour (juce::Label::textColourId), Palette::dimWhite);
}

TEST_F (EditorTest, LampsFollowTheLoudestVoiceAndTheFirstVoicesLfo)
{
    auto* levelLamp = findChild<LightIndicator> ({ 55, 531, 24, 24 });
    auto* lfoLamp = findChild<LightIndicator> ({ 1001, 225, 24, 24 });

    // Voice 1 is the loudest voice, at 0.9.
    const float activities[] { 0.2f, 0.9f, 0.1f, 0.3f };

    for (size_t voice = 0; voice < 4; ++voice)
        processor->voices[voice].activityLevel = activities[voice];

    // The LFO lamp shows voice 0's value even though voice 1 has a larger one. It is bipolar, so
    // negative values are kept.
    processor->voices[0].lfoDisplayValue = -0.4f;
    processor->voices[1].lfoDisplayValue = 0.8f;
    editor->timerCallback();

    EXPECT_EQ (levelLamp->level, 0.9f);
    EXPECT_EQ (lfoLamp->level, -0.4f);

    for (auto& voice : processor->voices)
        voice.activityLevel = 0.0f;

    // Once every voice is silent, the level lamp drops back to zero on the next tick.
    editor->timerCallback();
    EXPECT_EQ (levelLamp->level, 0.0f);
}

TEST_F (EditorTest, PresetLabelFollowsARenameUpperCased)
{
    // A rename of program 0 shows up in upper case, with no timer tick needed.
    processor->changeProgramName (0, "Deep Tom 2");
    EXPECT_EQ (presetLabel().getText(), "DEEP TOM 2");
}

#if JUCE_LINUX || JUCE_WINDOWS
TEST_F (EditorTest, ARenameOnAHostThreadReachesTheLabelLaterOnTheMessageThread)
{
    // The rename runs on a thread other than the message thread, and the join makes it finish
    // before the checks.
    std::thread hostThread ([this] { processor->changeProgramName (0, "Restored Kick"); });
    hostThread.join();
    EXPECT_EQ (presetLabel().getText(), "-----") << "the host's thread does not touch the label";

    // The queued update reaches the label only when the message loop runs.
    dispatchPendingMessages();
    EXPECT_EQ (presetLabel().getText(), "RESTORED KICK");
}

TEST_F (EditorTest, ARenameOnAHostThreadJustBeforeTheEditorClosesTouchesNothingAfterwards)
{
    std::thread hostThread ([this] { processor->changeProgramName (0, "Restored Kick"); });
    hostThread.join();

    // The editor closes while the update from the host thread is still queued. Dispatching
    // afterwards must leave only the processor's stored name changed.
    closeEditor();
    dispatchPendingMessages();

    EXPECT_EQ (processor->getProgramName (0), "Restored Kick");
}
#endif

TEST_F (EditorTest, PaintsTheBackgroundAndMarksTheScaleCornerWithoutADisplay)
{
    // Paints the editor and all its children into an image at scale 1.
    const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    ASSERT_EQ (snapshot.getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (snapshot.getPixelAt (5, 5).isOpaque());

    // (1526, 1046) lies inside the scale corner and (1492, 1046) lies beside it. The corner mark
    // must be clearly brighter.
    const auto insideMark = snapshot.getPixelAt (1526, 1046).getBrightness();
    const auto besideMark = snapshot.getPixelAt (1492, 1046).getBrightness();
    EXPECT_GT (insideMark, besideMark + 0.1f);
}
