/*
 * Both pictures are decoded once at construction; painting only picks the half that matches the
 * toggle state.
 */
#include "editor/ToggleBitmapSwitch.h"

#include <BinaryData.h>

ToggleBitmapSwitch::ToggleBitmapSwitch()
    : horizontalImage (juce::ImageFileFormat::loadFrom (BinaryData::SlideSwitch_png, (size_t) BinaryData::SlideSwitch_pngSize)),
      verticalImage (juce::ImageFileFormat::loadFrom (BinaryData::SlideSwitchVertical_png, (size_t) BinaryData::SlideSwitchVertical_pngSize))
{
}

ToggleBitmapSwitch::~ToggleBitmapSwitch() = default;

void ToggleBitmapSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto& image = isVertical ? verticalImage : horizontalImage;
    const auto frameHeight = image.getHeight() / 2;
    // The bottom frame starts at half the picture height: for the horizontal picture, 50 rows
    // down.
    const auto sourceY = getToggleState() ? frameHeight : 0;

    g.drawImage (image, 0, 0, image.getWidth(), frameHeight,
                 0, sourceY, image.getWidth(), frameHeight, false);
}
