/*
 * Paints the fader from the value proportion: the split between the two track bars moves from the
 * bottom at value 0 to the top at value 1, and the cap image, loaded once in the constructor, is
 * drawn at a height derived from that split.
 */
#include "editor/SliderQuorvelle.h"

#include <BinaryData.h>

SliderQuorvelle::SliderQuorvelle()
{
    capImage = juce::ImageFileFormat::loadFrom (BinaryData::Fader_png, (size_t) BinaryData::Fader_pngSize);
}

SliderQuorvelle::~SliderQuorvelle() = default;

void SliderQuorvelle::paint (juce::Graphics& g)
{
    const auto p = getValueProportion();

    const float top = 20.0f;
    const float bottom = (float) getHeight() - 28.0f;
    const float travel = bottom - top;
    const auto split = (float) (top + (1.0 - p) * travel);

    auto upper = juce::Colour (16, 16, 16);
    auto lower = juce::Colour (208, 90, 39);

    if (isHovered)
    {
        upper = upper.brighter (0.05f);
        lower = lower.brighter (0.2f);
    }

    const auto barX = (float) (33.0 - trackWidth / 2.0);

    // A bar of zero height is skipped, so at either end of the range only one colour shows.
    if (split - top > 0.0f)
    {
        g.setColour (upper);
        g.fillRoundedRectangle (barX, top, (float) trackWidth, split - top, 3.0f);
    }

    if (bottom - split > 0.0f)
    {
        g.setColour (lower);
        g.fillRoundedRectangle (barX, split, (float) trackWidth, bottom - split, 3.0f);
    }

    // The cap moves a little less than the split so that it stays on the track at both ends.
    const auto capY = (int) (travel * split / (travel + 16.0f) + 10.0f - 16.0f);
    g.drawImage (capImage, 0, capY, capImage.getWidth(), capImage.getHeight(),
                 0, 0, capImage.getWidth(), capImage.getHeight(), false);
}
