// The factory library as a Linux user gets it: scripts/install-presets.sh into the user's folder,
// then a new instance opens on the default preset and its preset menu offers every category.

#include "EditorTestSupport.h"

#include <cstdlib>

#if JUCE_LINUX

namespace
{
    const juce::File sourceFolder { QUORVELLE_SOURCE_DIR };
}

class FactoryLibraryInstallTest : public EditorTest
{
protected:
    /** The menu lines scripts/install-presets.sh should give: each category of the source
        library (folders sorted ignoring case) with its presets, then "Save Preset". */
    static std::vector<std::string> expectedMenu()
    {
        std::vector<std::string> lines { "1 Delete Preset", "-" };
        auto categories = sourceFolder.getChildFile ("presets").findChildFiles (juce::File::findDirectories, false);
        std::sort (categories.begin(), categories.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });

        for (int i = 0; i < categories.size(); ++i)
        {
            juce::StringArray names;

            for (const auto& file : categories[i].findChildFiles (juce::File::findFiles, false, "*.xml"))
                names.add (file.getFileNameWithoutExtension());

            names.sort (true);
            lines.push_back (categories[i].getFileName().toStdString());

            for (int j = 0; j < names.size(); ++j)
                lines.push_back ("  " + std::to_string (100000 + 1000 * i + j) + " " + names[j].toStdString());

            lines.push_back ("  -");
            lines.push_back ("  " + std::to_string (100999 + 1000 * i) + " Save Preset");
        }

        return lines;
    }
};

TEST_F (FactoryLibraryInstallTest, ANewInstanceOpensOnTheDefaultPresetAndTheMenuOffersEveryCategory)
{
    // The fixture's instance has already made the product folder, as an earlier session would.
    closeEditor();
    const auto command = "QUORVELLE_BUILD_DIR=\"" QUORVELLE_BUILD_DIR "\" bash \""
                         + sourceFolder.getChildFile ("scripts/install-presets.sh").getFullPathName() + "\" >/dev/null";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0);

    processor = std::make_unique<QuorvelleAudioProcessor>();
    openEditor();

    EXPECT_EQ (processor->getProgramName (0), juce::String ("Berlin Club Kick"));
    EXPECT_EQ (presetLabel().getText(), juce::String ("BERLIN CLUB KICK"));

    pressOn (presetLabel());
    EXPECT_EQ (describeMenu (desktop.lastMenu().menu), expectedMenu());
}

#endif
