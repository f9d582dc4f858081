#include "ProcessorTestSupport.h"
#include "TemporaryHome.h"

namespace
{
    juce::String presetXml (const juce::String& name, float decayValue)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle><PARAM id=\"Decay\" value=\""
               + juce::String (decayValue) + "\"/><PresetName>" + name + "</PresetName></Quorvelle>";
    }
}

TEST (PresetLoadSave, ConstructionLoadsTheDefaultPresetWhenItExists)
{
    TemporaryHome home;
    home.writePresetFile ("Kicks - Hard/Berlin Club Kick.xml", presetXml ("Berlin Club Kick", 0.125f));
    home.writePresetFile ("alpha/First.xml", presetXml ("First", 0.75f));

    QuorvelleAudioProcessor processor;

    EXPECT_EQ (processor.getProgramName (0), "Berlin Club Kick");
    EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.125f);
    EXPECT_EQ (processor.getCurrentPresetCategory(), "");
}

TEST (PresetLoadSave, WithoutTheDefaultConstructionFallsBackToTheFirstPresetOfTheFirstCategory)
{
    struct Case { const char* what; std::vector<const char*> files; const char* expectedName; };
    const Case cases[] = {
        { "categories sort ignoring case", { "Zeta/Z1.xml", "alpha/b.xml", "alpha/A.xml" }, "A" },
        { "a dotted category is one name", { "Kicks.Old/Thud.xml", "Snares/Crack.xml" }, "Thud" },
        { "only an empty first category",  { "Aaa/readme.txt", "Bbb/Kick.xml" }, "-----" },
        { "no presets at all",             {}, "-----" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        for (auto* path : c.files)
            home.writePresetFile (path, presetXml (juce::File (path).getFileNameWithoutExtension(), 0.75f));

        QuorvelleAudioProcessor processor;

        EXPECT_EQ (processor.getProgramName (0), juce::String (c.expectedName));
    }
}

TEST (PresetLoadSave, LoadingAMissingFileChangesNothingButAnEmptyOneResetsTheVoices)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    setParameter (processor, decay, 0.25f);
    processor.changeProgramName (0, "Current");

    EXPECT_FALSE (processor.loadPreset ("Kicks", "Missing"));
    EXPECT_EQ (processor.getProgramName (0), "Current");

    home.productFolder().getChildFile ("Presets/Kicks/Folder.xml").createDirectory();
    EXPECT_FALSE (processor.loadPreset ("Kicks", "Folder"));

    home.writePresetFile ("Kicks/Empty.xml", "");
    home.writePresetFile ("Kicks/Garbage.xml", "not <xml");

    for (const auto* name : { "Empty", "Garbage" })
    {
        SCOPED_TRACE (name);
        ASSERT_NO_FATAL_FAILURE (soundVoiceZero (processor));

        EXPECT_TRUE (processor.loadPreset ("Kicks", name));
        EXPECT_EQ (processor.getProgramName (0), "Current");
        EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.25f);

        // The reset reaches the voices through the audio thread, at its next block.
        EXPECT_TRUE (voicesWereReset (processor));
    }
}

TEST (PresetLoadSave, ConstructingInAFreshProfileCreatesTheFoldersAndTheSettingsFile)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;

    EXPECT_TRUE (home.productFolder().getChildFile ("Presets").isDirectory());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (home.productFolder().getChildFile ("Settings.json").loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), juce::String ("{\r\n  \"UiScaling\": 100\r\n}"));
}

TEST (PresetLoadSave, SavingWritesTheStateWithoutItsHeaderIntoANewCategoryFolder)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    setParameter (processor, decay, 0.625f);
    processor.changeProgramName (0, "Deep Kick");

    processor.savePreset ("New Category", "Deep Kick");

    const auto file = home.productFolder().getChildFile ("Presets/New Category/Deep Kick.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (getPresetNames ("New Category"), juce::StringArray ("Deep Kick"));

    juce::MemoryBlock state, written;
    processor.getStateInformation (state);
    file.loadFileAsData (written);
    EXPECT_EQ (written.getSize(), state.getSize() - 9);
    EXPECT_EQ (written, juce::MemoryBlock (static_cast<const char*> (state.getData()) + 8, state.getSize() - 9));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.endsWith ("</Quorvelle>"));
}

TEST (PresetLoadSave, SavingUnderAnotherNameStoresTheOldNameAndRenamesAfterwards)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    processor.changeProgramName (0, "Old Name");

    processor.savePreset ("Kicks", "New Name");
    EXPECT_EQ (processor.getProgramName (0), "New Name");

    EXPECT_TRUE (processor.loadPreset ("Kicks", "New Name"));
    EXPECT_EQ (processor.getProgramName (0), "Old Name");
}

TEST (PresetLoadSave, RenameThenSaveThenLoadGivesBackTheSameSound)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    for (int index = 0; index < numParameters; ++index)
        setParameter (processor, index, (float) ((index * 13) % 17) / 16.0f);

    processor.changeProgramName (0, "Snappy");
    processor.savePreset ("Snares", "Snappy");

    QuorvelleAudioProcessor other;
    ASSERT_TRUE (other.loadPreset ("Snares", "Snappy"));

    EXPECT_EQ (other.getProgramName (0), "Snappy");
    for (int index = 0; index < numParameters; ++index)
        EXPECT_FLOAT_EQ (other.getParameterValue (index), processor.getParameterValue (index)) << parameterIds[index];
}

TEST (PresetLoadSave, NamesThatCouldLeaveThePresetsFolderTouchNoFile)
{
    TemporaryHome home;
    const auto outside = home.productFolder().getChildFile ("x.xml");
    ensurePresetFolders();
    outside.replaceWithText (presetXml ("Outside", 0.9f));

    QuorvelleAudioProcessor processor;
    setParameter (processor, decay, 0.25f);

    EXPECT_FALSE (processor.loadPreset ("..", "x"));
    EXPECT_FALSE (processor.loadPreset ("Kicks", "../../x"));
    EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.25f);

    // A preset file may carry any stored name; saving under it must not escape either.
    home.writePresetFile ("Kicks/Evil.xml", presetXml ("../../x", 0.5f));
    ASSERT_TRUE (processor.loadPreset ("Kicks", "Evil"));
    EXPECT_EQ (processor.getProgramName (0), "../../x");

    processor.savePreset ("Kicks", processor.getProgramName (0));
    processor.savePreset ("..", "x");
    processor.savePreset ("Kicks", "a/b");

    EXPECT_EQ (outside.loadFileAsString(), presetXml ("Outside", 0.9f));
    EXPECT_EQ (processor.getProgramName (0), "a/b");
    EXPECT_EQ (home.productFolder().getChildFile ("Presets").findChildFiles (juce::File::findFiles, true).size(), 1);
}
