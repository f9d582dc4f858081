// Draws the editor's pictures and writes them as PNG files:
//     QuorvelleArtworkGenerator <output folder> <font folder>
// The font folder holds the four Open Sans files under the names the editor embeds them by.
// The same sources and fonts always give the same pictures, so the build can redraw them at will.

#include "ArtworkStyle.h"
#include "PanelArtwork.h"
#include "WidgetArtwork.h"

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream) && stream.getStatus().wasOk();
}

int run (const juce::File& outputFolder, const juce::File& fontFolder)
{
    artwork::Fonts fonts;

    if (! fonts.loadFrom (fontFolder))
    {
        std::cerr << "Cannot load the Open Sans fonts from " << fontFolder.getFullPathName() << "\n";
        return 1;
    }

    if (! outputFolder.createDirectory())
    {
        std::cerr << "Cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    const auto lampBase = artwork::drawLampBase();
    const auto panel = artwork::drawPanel (fonts);
    const auto dial = artwork::drawDial();
    const auto dialShadow = artwork::drawDialShadow();
    const auto faderCap = artwork::drawFaderCap();
    const auto slideSwitch = artwork::drawSlideSwitch();
    const auto verticalSwitch = artwork::drawVerticalSlideSwitch();

    const std::pair<const char*, juce::Image> pictures[] = {
        { "Background.png", lampBase },   { "bg-100.png", panel },          { "Dial.png", dial },
        { "DialBlur.png", dialShadow },   { "Fader.png", faderCap },        { "SlideSwitch.png", slideSwitch },
        { "SlideSwitchVertical.png", verticalSwitch },
    };

    for (const auto& [name, image] : pictures)
    {
        if (! writePng (image, outputFolder.getChildFile (name)))
        {
            std::cerr << "Cannot write " << outputFolder.getChildFile (name).getFullPathName() << "\n";
            return 1;
        }
    }

    return 0;
}
}

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "Usage: QuorvelleArtworkGenerator <output folder> <font folder>\n";
        return 2;
    }

    // Relative paths are taken from the folder the program runs in.
    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto result = run (here.getChildFile (argv[1]), here.getChildFile (argv[2]));

    // Fonts and images hold the framework's singletons; let them go before the program ends.
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
