/*
 * Renders each editor widget and dialog in a fixed state to its own PNG in the snapshots folder,
 * then tiles the widgets at double size onto one grey sheet. snapshotOnPanel paints a component
 * over the panel colour, and writePng replaces any earlier file of the same name. The test gives
 * each component its size and value, and attaches the save dialog and the triangle buttons to a
 * panel that uses the custom look and feel. At the end it detaches them and the look and feel.
 */
#include "editor/AboutDialog.h"
#include "editor/CustomLookAndFeel.h"
#include "editor/InputDialog.h"
#include "editor/LabelButton.h"
#include "editor/LightIndicator.h"
#include "editor/ModeDial.h"
#include "editor/RotaryKnobBf.h"
#include "editor/RotaryKnobSmall.h"
#include "editor/SliderQuorvelle.h"
#include "editor/ToggleBitmapSwitch.h"
#include "editor/TriangleButton.h"
#include "tests/editor/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
/** The component painted over the editor's background colour, as it appears on the panel. */
juce::Image snapshotOnPanel (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (36, 34, 33));
    // Passing false for ignoreAlphaLevel means the component's own alpha still applies when it is
    // drawn over the fill.
    component.paintEntireComponent (g, false);
    return image;
}

bool writePng (const juce::Image& image, const juce::String& name)
{
    const auto file = snapshotFolder().getChildFile (name + ".png");
    // A JUCE FileOutputStream appends to a file that already exists, so without this delete a
    // rerun would add the new PNG after the old one.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    // Fails when the file can't be opened or the encoder fails.
    return stream.openedOk() && png.writeImageToStream (image, stream);
}
} // namespace

// Pictures of every widget and dialog in the build tree's snapshots/ folder, for looking at.
TEST (WidgetSnapshots, AreWrittenAsPngFilesInTheBuildTree)
{
    // JUCE also reports success when the folder is already there from an earlier run.
    ASSERT_TRUE (snapshotFolder().createDirectory());

    CustomLookAndFeel laf;
    juce::Component panel;
    // Only the components added to the panel inherit this look and feel; the others draw with the
    // default one.
    panel.setLookAndFeel (&laf);

    AboutDialog about;
    about.setBounds (0, 0, 550, 180);

    InputDialog save;
    save.show ("Save Preset", { "Save", "Cancel" }, nullptr);
    panel.addAndMakeVisible (save);

    RotaryKnobBf large;
    large.setBounds (0, 0, 68, 80);
    large.setValue (0.3);

    RotaryKnobSmall small;
    small.setBounds (0, 0, 48, 48);
    small.setValue (0.7);

    SliderQuorvelle fader;
    fader.setBounds (0, 0, 80, 289);
    fader.setValue (0.6);

    ModeDial dial;
    dial.setBounds (0, 0, 141, 141);
    dial.setValue (0.4);

    ToggleBitmapSwitch switchOff, switchOn, verticalOn;
    switchOff.setBounds (0, 0, 84, 50);
    switchOn.setBounds (0, 0, 84, 50);
    // dontSendNotification sets the state without calling any listeners.
    switchOn.setToggleState (true, juce::dontSendNotification);
    verticalOn.isVertical = true;
    verticalOn.setBounds (0, 0, 50, 60);
    verticalOn.setToggleState (true, juce::dontSendNotification);

    TriangleButton previous, next;
    previous.pointsLeft = true;
    previous.setBounds (0, 0, 18, 20);
    next.setBounds (0, 0, 18, 20);
    panel.addAndMakeVisible (previous);
    panel.addAndMakeVisible (next);

    LabelButton link;
    link.setColour (juce::Label::textColourId, juce::Colours::white);
    link.setButtonText ("https://brindlefoxlabs.example");
    link.setBounds (0, 0, 215, 24);

    LightIndicator lamp, bipolarLamp;
    lamp.setBounds (0, 0, 24, 24);
    lamp.level = 0.8f;
    bipolarLamp.setBounds (0, 0, 24, 24);
    bipolarLamp.bipolar = true;

    const std::pair<juce::Component*, const char*> shots[] = {
        { &about, "AboutDialog" },
        { &save, "SavePresetDialog" },
        { &large, "RotaryKnobBf" },
        { &small, "RotaryKnobSmall" },
        { &fader, "SliderQuorvelle" },
        { &dial, "ModeDial" },
        { &switchOff, "ToggleBitmapSwitchOff" },
        { &switchOn, "ToggleBitmapSwitchOn" },
        { &verticalOn, "ToggleBitmapSwitchVerticalOn" },
        { &previous, "TriangleButtonLeft" },
        { &next, "TriangleButtonRight" },
        { &link, "LabelButton" },
        { &lamp, "LightIndicator" },
        { &bipolarLamp, "LightIndicatorBipolar" },
    };

    // One sheet of the widgets at twice their size, easier to look at than the small files.
    juce::Image sheet (juce::Image::ARGB, 1400, 700, true);
    juce::Graphics sheetGraphics (sheet);
    sheetGraphics.fillAll (juce::Colours::grey);
    sheetGraphics.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    int x = 10, y = 10, rowHeight = 0;

    for (const auto& [component, name] : shots)
    {
        // Tags every failure in this pass with the snapshot's name.
        SCOPED_TRACE (name);
        const auto image = snapshotOnPanel (*component);
        EXPECT_TRUE (writePng (image, name));
        EXPECT_TRUE (snapshotFolder().getChildFile (juce::String (name) + ".png").existsAsFile());

        // The dialogs get only their own files. The about dialog alone would be 1100 pixels wide
        // at double size.
        if (component == &about || component == &save)
            continue;

        // Wraps to a new row when the doubled width would pass the sheet's edge. Traced: the
        // widgets before the link end at x = 1282, and the link's 430 pixels would reach 1712, so
        // it starts a new row at y = 10 + 578 + 10 = 598. The 578 is the fader's doubled height,
        // the tallest in the first row.
        if (x + image.getWidth() * 2 > sheet.getWidth())
        {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }

        // The image is scaled first and then moved by x and y in sheet pixels. The low resampling
        // quality set above keeps each pixel a sharp 2 by 2 block.
        sheetGraphics.drawImageTransformed (image, juce::AffineTransform::scale (2.0f).translated ((float) x, (float) y));
        x += image.getWidth() * 2 + 10;
        rowHeight = std::max (rowHeight, image.getHeight() * 2);
    }

    EXPECT_TRUE (writePng (sheet, "WidgetSheet"));

    // Detaches the children and the look and feel before the locals are destroyed in reverse order
    // of declaration.
    panel.removeAllChildren();
    panel.setLookAndFeel (nullptr);
}
