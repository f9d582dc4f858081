// Damaged or crafted state blocks and preset files, each of which once crashed, hung or misled
// the framework's parsers, go through every way in: the host's state restore, loadPreset and
// the default preset at construction. Each is refused and behaves as a missing file. Under the
// sanitizers the same table shows that no byte past a buffer is read and no arithmetic
// overflows.

#include "FileFixtures.h"
#include "ProcessorTestSupport.h"
#include "TemporaryHome.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
    std::string presetText (const std::string& decayValue, const std::string& name = "Hostile")
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle><PARAM id=\"Decay\" value=\"" + decayValue
               + "\"/><PresetName>" + name + "</PresetName></Quorvelle>";
    }

    /** A hostile content, and how to put it where a preset file is expected when it is no text. */
    struct Hostile
    {
        const char* what;
        std::string text;
        std::function<bool (const juce::File&)> makeFile;
    };

    std::vector<Hostile> hostileTexts()
    {
        return {
            { "an invalid lead byte at the end", "<a>\xff", {} },
            { "a lead byte cut off after a preset", presetText ("0.9") + "\xc3", {} },
            { "nesting 30,000 deep", "<Quorvelle>" + repeated ("<a>", 30000), {} },
            { "an entity that refers to itself",
              "<!DOCTYPE Quorvelle [<!ENTITY e \"&e;\">]><Quorvelle><PresetName>&e;</PresetName></Quorvelle>", {} },
            { "a numeric entity cut off at the end", "<Quorvelle><PresetName>&#x", {} },
            { "an exponent too long to convert", presetText ("1e99999999999"), {} },
            { "a value no float can hold", presetText ("1e300"), {} },
            { "a value that is a word", presetText ("loud"), {} },
            // The framework's tree would take this as binary data named "value", give the
            // parameter its default and write the attribute back with every save.
            { "a value in a binary attribute",
              "<Quorvelle><PARAM id=\"Decay\" base64:value=\"AAAA\"/><PresetName>Hostile</PresetName></Quorvelle>", {} },
            { "a value beside one in a binary attribute",
              "<Quorvelle><PARAM id=\"Decay\" value=\"0.9\" base64:value=\"AAAA\"/><PresetName>Hostile</PresetName></Quorvelle>", {} },
            { "a value under another name",
              "<Quorvelle><PARAM id=\"Decay\" Value=\"0.9\"/><PresetName>Hostile</PresetName></Quorvelle>", {} },
            { "an element of another kind naming a parameter",
              "<Quorvelle><Setting id=\"Decay\" level=\"0.9\"/><PresetName>Hostile</PresetName></Quorvelle>", {} },
            { "text over 1 MB", presetText ("0.9", std::string (1100000, 'x')), {} },
        };
    }

    std::vector<Hostile> hostileFiles()
    {
        auto cases = hostileTexts();

       #if ! JUCE_WINDOWS
        cases.push_back ({ "a named pipe", {}, makeFifo });
        cases.push_back ({ "a link to /dev/zero", {}, makeLinkToDevZero });
       #endif

        // Sparse: it takes no room on disk, yet its size once overflowed the block built from it.
        cases.push_back ({ "a file over 4 GB", {},
                           [] (const juce::File& file) { return makeSparseFile (file, (std::uintmax_t (1) << 32) + 9); } });
        return cases;
    }

    void putPresetFile (const TemporaryHome& home, const juce::String& relativePath, const Hostile& hostile)
    {
        const auto file = home.productFolder().getChildFile ("Presets").getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());

        if (hostile.makeFile)
            ASSERT_TRUE (hostile.makeFile (file));
        else
            ASSERT_TRUE (file.replaceWithData (hostile.text.data(), hostile.text.size()));
    }
}

TEST (HostileInput, ARefusedStateBlockChangesNeitherNameNorValuesYetResetsTheVoices)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    setParameter (processor, decay, 0.25f);
    processor.changeProgramName (0, "Before");

    for (const auto& hostile : hostileTexts())
    {
        SCOPED_TRACE (hostile.what);
        ASSERT_NO_FATAL_FAILURE (soundVoiceZero (processor));

        const auto block = blockWithBytes (hostile.text);
        processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (processor.getProgramName (0), "Before");
        EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.25f);
        EXPECT_TRUE (voicesWereReset (processor));
    }
}

TEST (HostileInput, ARefusedPresetFileLoadsNothingAndChangesNothing)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    setParameter (processor, decay, 0.25f);
    processor.changeProgramName (0, "Before");

    for (const auto& hostile : hostileFiles())
    {
        SCOPED_TRACE (hostile.what);
        ASSERT_NO_FATAL_FAILURE (putPresetFile (home, "Hostile/Preset.xml", hostile));
        ASSERT_NO_FATAL_FAILURE (soundVoiceZero (processor));

        EXPECT_FALSE (processor.loadPreset ("Hostile", "Preset"));

        EXPECT_EQ (processor.getProgramName (0), "Before");
        EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.25f);
        EXPECT_FALSE (voicesWereReset (processor));
        home.productFolder().getChildFile ("Presets/Hostile/Preset.xml").deleteFile();
    }
}

TEST (HostileInput, ARefusedDefaultPresetLeavesANewInstanceAtItsDefaults)
{
    for (const auto& hostile : hostileFiles())
    {
        SCOPED_TRACE (hostile.what);
        TemporaryHome home;
        ASSERT_NO_FATAL_FAILURE (putPresetFile (home, "Kicks - Hard/Berlin Club Kick.xml", hostile));

        QuorvelleAudioProcessor processor;

        EXPECT_EQ (processor.getProgramName (0), "-----");
        EXPECT_FLOAT_EQ (processor.getParameterValue (decay), (float) parameterDefaults[decay]);
    }
}
