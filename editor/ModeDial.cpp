/*
 * Makes the mode dial a rotary slider with no text box, dragged vertically over 0 to 1, and draws
 * it from two embedded pictures. The shadow is drawn unturned and the face is turned to one of six
 * fixed angles picked from the value.
 */
#include "editor/ModeDial.h"

#include <BinaryData.h>

ModeDial::ModeDial()
    : dialImage (juce::ImageFileFormat::loadFrom (BinaryData::Dial_png, (size_t) BinaryData::Dial_pngSize)),
      shadowImage (juce::ImageFileFormat::loadFrom (BinaryData::DialBlur_png, (size_t) BinaryData::DialBlur_pngSize))
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 25);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setRange (0.0, 1.0, 0.0);
    setMouseDragSensitivity (200);
}

ModeDial::~ModeDial() = default;

void ModeDial::paint (juce::Graphics& g)
{
    g.drawImage (shadowImage, 0, 0, shadowImage.getWidth(), shadowImage.getHeight(),
                 0, 0, shadowImage.getWidth(), shadowImage.getHeight(), false);

    // 5.999 rather than 6 keeps the value 1 on the last of the six steps.
    const auto step = (int) (getValue() * 5.999);
    // Step 0 gives 2.5 radians and step 5 gives 2.5 - 3.0 = -0.5, so neighbouring positions are
    // 0.6 radians apart. A value of 0.5 gives (int) 2.9995 = step 2, which is 1.3 radians.
    const auto angle = 2.5 - 0.6 * step;

    g.addTransform (juce::AffineTransform::rotation ((float) angle, 62.0f, 62.0f));
    g.drawImage (dialImage, 0, 0, dialImage.getWidth(), dialImage.getHeight(),
                 0, 0, dialImage.getWidth(), dialImage.getHeight(), false);
}
