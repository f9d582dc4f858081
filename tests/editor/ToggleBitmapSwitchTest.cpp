/*
 * Checks `ToggleBitmapSwitch` by comparing component snapshots, pixel for pixel, with the switch
 * strips. The off state shows the top frame and the on state the bottom frame, drawn at native
 * size from the top-left. The tests also check the switch's defaults: it toggles on click, has no
 * text and starts horizontal.
 */
#include "editor/ToggleBitmapSwitch.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
/** Whether the widget's snapshot shows exactly the rows from firstRow of the picture, at its
    own size from the top-left corner, and nothing beside or below it. */
::testing::AssertionResult showsFrame (const juce::Image& snapshot, const juce::Image& picture, int firstRow, int frameHeight)
{
    // Walks the snapshot, not the picture, so picture rows past the snapshot's height go
    // unchecked. That is how the 60-high vertical case passes with a 61-row frame.
    for (int y = 0; y < snapshot.getHeight(); ++y)
    {
        for (int x = 0; x < snapshot.getWidth(); ++x)
        {
            const auto inFrame = x < picture.getWidth() && y < frameHeight;
            // Outside the frame's width or height, the snapshot must be transparent black.
            const auto expected = inFrame ? picture.getPixelAt (x, firstRow + y) : juce::Colours::transparentBlack;

            if (snapshot.getPixelAt (x, y) != expected)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") differs";
        }
    }

    return ::testing::AssertionSuccess();
}
} // namespace

TEST (ToggleBitmapSwitch, ShowsTheTopFrameOffAndTheBottomFrameOn)
{
    const auto horizontal = juce::ImageFileFormat::loadFrom (BinaryData::SlideSwitch_png, (size_t) BinaryData::SlideSwitch_pngSize);
    const auto vertical = juce::ImageFileFormat::loadFrom (BinaryData::SlideSwitchVertical_png, (size_t) BinaryData::SlideSwitchVertical_pngSize);
    ASSERT_EQ (horizontal.getBounds(), juce::Rectangle<int> (0, 0, 84, 100));
    ASSERT_EQ (vertical.getBounds(), juce::Rectangle<int> (0, 0, 44, 122));

    struct Case
    {
        const char* name;
        bool isVertical, on;
        int width, height;
        const juce::Image& picture;
        int firstRow, frameHeight;
    };

    // The editor's vertical switches are 50 x 60: the 44 x 61 frame loses its last row.
    const Case cases[] = {
        { "horizontal off", false, false, 84, 50, horizontal, 0, 50 },
        { "horizontal on", false, true, 84, 50, horizontal, 50, 50 },
        { "vertical off", true, false, 50, 60, vertical, 0, 61 },
        { "vertical on", true, true, 50, 60, vertical, 61, 61 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ToggleBitmapSwitch toggle;
        toggle.isVertical = c.isVertical;
        toggle.setBounds (0, 0, c.width, c.height);
        toggle.setToggleState (c.on, juce::dontSendNotification);

        EXPECT_TRUE (showsFrame (toggle.createComponentSnapshot (toggle.getLocalBounds(), false), c.picture, c.firstRow, c.frameHeight));
    }
}

TEST (ToggleBitmapSwitch, FlipsOnAClickAndShowsNoText)
{
    ToggleBitmapSwitch toggle;

    EXPECT_TRUE (toggle.getClickingTogglesState());
    EXPECT_TRUE (toggle.getButtonText().isEmpty());
    EXPECT_FALSE (toggle.isVertical);
}
