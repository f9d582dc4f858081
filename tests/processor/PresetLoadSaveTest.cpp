/*
 * Checks that the processor loads, falls back to, saves and refuses preset files inside a
 * throwaway TemporaryHome. Each test looks at the processor's visible state (program name,
 * parameter values, whether voices were reset) and at the exact tree of files on disk. The home is
 * built before any processor because construction creates the preset folders and loads a default
 * or fallback preset. The failure cases take describeEverythingBelow snapshots before and after
 * each attempt, so a stray temporary file, a leftover folder or a changed byte fails the test.
 * FileSizeLimit and links are used only where the system supports them.
 */
#include "FileFixtures.h"
#include "ProcessorTestSupport.h"
#include "TemporaryHome.h"
#include "processor/StoredFiles.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Builds a small preset document with one Decay parameter and a stored name, so a load can be
    // identified by its name and its Decay value.
    juce::String presetXml (const juce::String& name, float decayValue)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle><PARAM id=\"Decay\" value=\""
               + juce::String (decayValue) + "\"/><PresetName>" + name + "</PresetName></Quorvelle>";
    }
}

TEST (PresetLoadSave, ConstructionLoadsTheDefaultPresetWhenItExists)
{
    TemporaryHome home;
    // "alpha" sorts before the default's category, so loading "Berlin Club Kick" shows that the
    // default wins over the first-category fallback.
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
    // The fallback takes only the first category: when that category holds no ".xml" file it does
    // not look further, and the name stays the placeholder "-----".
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
        // Each file stores its own base name, e.g. "alpha/A.xml" stores "A", so the loaded program
        // name shows which file was chosen.
        for (auto* path : c.files)
            home.writePresetFile (path, presetXml (juce::String (path).fromLastOccurrenceOf ("/", false, false)
                                                       .upToLastOccurrenceOf (".", false, false), 0.75f));

        QuorvelleAudioProcessor processor;

        EXPECT_EQ (processor.getProgramName (0), juce::String (c.expectedName));
    }
}

TEST (PresetLoadSave, AFileThatCannotBeRestoredChangesNothingAtAll)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    setParameter (processor, decay, 0.25f);
    processor.changeProgramName (0, "Current");

    // A directory named like a preset, an empty file, broken XML and a document with a different
    // root element must all be refused.
    home.productFolder().getChildFile ("Presets/Kicks/Folder.xml").createDirectory();
    home.writePresetFile ("Kicks/Empty.xml", "");
    home.writePresetFile ("Kicks/Garbage.xml", "not <xml");
    home.writePresetFile ("Kicks/Other.xml", "<Other><PARAM id=\"Decay\" value=\"0.9\"/><PresetName>Other</PresetName></Other>");

    for (const auto* name : { "Missing", "Folder", "Empty", "Garbage", "Other" })
    {
        SCOPED_TRACE (name);
        // A voice is sounded before each attempt so that voicesWereReset can see whether a failed
        // load reset it.
        ASSERT_NO_FATAL_FAILURE (soundVoiceZero (processor));

        EXPECT_FALSE (processor.loadPreset ("Kicks", name));
        EXPECT_EQ (processor.getProgramName (0), "Current");
        EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.25f);
        EXPECT_FALSE (voicesWereReset (processor));
    }
}

TEST (PresetLoadSave, AFileWithAByteOrderMarkLoads)
{
    TemporaryHome home;
    // Prefixes the UTF-8 byte order mark, and the byte-count overload writes the bytes as they
    // are.
    const auto text = "\xef\xbb\xbf" + presetXml ("Marked", 0.125f).toStdString();
    home.writePresetFile ("Kicks/Marked.xml", text.data(), text.size());
    QuorvelleAudioProcessor processor;

    EXPECT_TRUE (processor.loadPreset ("Kicks", "Marked"));
    EXPECT_EQ (processor.getProgramName (0), "Marked");
    EXPECT_FLOAT_EQ (processor.getParameterValue (decay), 0.125f);
}

TEST (PresetLoadSave, ConstructingInAFreshProfileCreatesTheFoldersAndTheSettingsFile)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;

    EXPECT_TRUE (home.productFolder().getChildFile ("Presets").isDirectory());
    juce::MemoryBlock bytes;
    ASSERT_TRUE (home.productFolder().getChildFile ("Settings.json").loadFileAsData (bytes));
    // The settings file is written at construction with exactly these bytes: CRLF line endings and
    // a scaling of 100.
    EXPECT_EQ (bytes.toString(), juce::String ("{\r\n  \"UiScaling\": 100\r\n}"));
}

TEST (PresetLoadSave, SavingWritesTheStateWithoutItsHeaderIntoANewCategoryFolder)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    setParameter (processor, decay, 0.625f);
    processor.changeProgramName (0, "Deep Kick");

    ASSERT_TRUE (processor.savePreset ("New Category", "Deep Kick"));

    const auto file = home.productFolder().getChildFile ("Presets/New Category/Deep Kick.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (getPresetNames ("New Category"), juce::StringArray ("Deep Kick"));

    juce::MemoryBlock state, written;
    processor.getStateInformation (state);
    file.loadFileAsData (written);
    // The file holds the state less its first 8 bytes and its last byte, e.g. a 2000-byte state
    // leaves bytes 8 to 1998, 1991 bytes in all.
    EXPECT_EQ (written.getSize(), state.getSize() - 9);
    EXPECT_EQ (written, juce::MemoryBlock (static_cast<const char*> (state.getData()) + 8, state.getSize() - 9));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The file ends at the closing tag, so the dropped last byte is not part of the XML.
    EXPECT_TRUE (text.endsWith ("</Quorvelle>"));
}

TEST (PresetLoadSave, SavingUnderAnotherNameStoresTheOldNameAndRenamesAfterwards)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    processor.changeProgramName (0, "Old Name");

    // savePreset writes the current name ("Old Name") into the file and only then renames the
    // program.
    EXPECT_TRUE (processor.savePreset ("Kicks", "New Name"));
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
    ASSERT_TRUE (processor.savePreset ("Snares", "Snappy"));

    QuorvelleAudioProcessor other;
    // A second processor loads the file, so the values can only come from the file and not from
    // the first processor's memory.
    ASSERT_TRUE (other.loadPreset ("Snares", "Snappy"));

    EXPECT_EQ (other.getProgramName (0), "Snappy");
    for (int index = 0; index < numParameters; ++index)
        EXPECT_FLOAT_EQ (other.getParameterValue (index), processor.getParameterValue (index)) << parameterIds[index];
}

TEST (PresetLoadSave, NamesThatCouldLeaveThePresetsFolderTouchNoFile)
{
    TemporaryHome home;
    // The target sits beside Presets: "../x" from a category and "../../x" from "Kicks" both
    // resolve to this file.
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
    // Loading is allowed to take any stored name, even one that reads like a relative path.
    EXPECT_EQ (processor.getProgramName (0), "../../x");

    // Saving under the loaded name would reach the outside file, so it must be refused and the
    // name kept.
    EXPECT_FALSE (processor.savePreset ("Kicks", processor.getProgramName (0)));
    EXPECT_FALSE (processor.savePreset ("..", "x"));
    EXPECT_FALSE (processor.savePreset ("Kicks", "a/b"));

    EXPECT_EQ (outside.loadFileAsString(), presetXml ("Outside", 0.9f));
    EXPECT_EQ (processor.getProgramName (0), "../../x");
    // Only Evil.xml is left below Presets: none of the refused saves created anything.
    EXPECT_EQ (home.productFolder().getChildFile ("Presets").findChildFiles (juce::File::findFiles, true).size(), 1);
}

TEST (PresetLoadSave, OneNameRuleDecidesWhatCanBeSavedOnEverySystem)
{
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };

    struct Case { juce::String text; bool allowed; };
    // Reserved device names are refused on every system, in any case and with any extension. Names
    // that only start like one (CONSOLE, COM10, LPT0) pass. Trailing dots or spaces, control
    // characters and superscript digits after COM or LPT are also refused.
    std::vector<Case> cases {
        { "Kick", true }, { "Deep.Kick", true }, { ".hidden", true }, { " leading space", true },
        { utf8 ("Gro\xc3\x9f Trommel \xf0\x9f\xa5\x81"), true }, { "CONSOLE", true }, { "NULL", true },
        { "COM10", true }, { "LPT0", true }, { "Con-Kick", true }, { "AUXILIARY.xml", true },
        { "", false }, { ".", false }, { "..", false },
        { "tab\there", false }, { juce::String::charToString (0x01), false }, { juce::String::charToString (0x7f), false },
        { juce::String::charToString (0x85), false },
        { "Kick.", false }, { "Kick ", false }, { "...", false },
        { "CON", false }, { "con", false }, { "Prn.txt", false }, { "AUX.backup.xml", false }, { "nul", false },
        { "CON .txt", false }, { "COM1", false }, { "com9.x", false }, { "LPT1", false }, { "Lpt9", false },
        { utf8 ("COM\xc2\xb9"), false }, { utf8 ("lpt\xc2\xb3"), false },
    };

    // Each of the nine characters, placed between two letters, adds one more refused case.
    for (auto character : juce::String ("<>:\"/\\|?*"))
        cases.push_back ({ "a" + juce::String::charToString (character) + "b", false });

    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    processor.changeProgramName (0, "Before");

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("\"" + c.text.toStdString() + "\"");

        EXPECT_EQ (findPresetSaveProblem ("Kicks", c.text).isEmpty(), c.allowed);
        // The same rule applies to a category, with "Kick" as the name.
        EXPECT_EQ (findPresetSaveProblem (c.text, "Kick").isEmpty(), c.allowed);

        const auto filesBefore = describeEverythingBelow (home.folder);
        EXPECT_EQ (processor.savePreset ("Kicks", c.text), c.allowed);

        if (c.allowed)
        {
            EXPECT_TRUE (getPresetNames ("Kicks").contains (c.text));
            EXPECT_EQ (processor.getProgramName (0), c.text);
            // Restores the name so that a later refused case can check that "Before" stayed.
            processor.changeProgramName (0, "Before");
        }
        else
        {
            // A refused save must leave every file and folder under the home exactly as it was.
            EXPECT_EQ (describeEverythingBelow (home.folder), filesBefore);
            EXPECT_EQ (processor.getProgramName (0), "Before");
        }
    }
}

TEST (PresetLoadSave, NamesAreHeldTo255BytesOfFileNameWhateverTheSystem)
{
   #if JUCE_WINDOWS
    // Skipped on Windows because the length tests there count path units instead.
    GTEST_SKIP() << "a whole path there holds 259 UTF-16 units, so the path's limit refuses names "
                    "this long before their own does";
   #endif

    const auto name = [] (int length) { return juce::String::repeatedString ("n", length); };

    // Four bytes go to ".xml", so a preset name may have 251; a two-byte letter counts twice.
    EXPECT_TRUE (findPresetSaveProblem ("Kicks", name (251)).isEmpty());
    EXPECT_FALSE (findPresetSaveProblem ("Kicks", name (252)).isEmpty());
    // 250 letters plus one two-byte letter give 252 bytes, and with ".xml" that is 256, one over
    // the limit.
    EXPECT_FALSE (findPresetSaveProblem ("Kicks", name (250) + juce::String::charToString (0xfc)).isEmpty());
    // A category has no extension, so its full 255 bytes are allowed.
    EXPECT_TRUE (findPresetSaveProblem (name (255), "Kick").isEmpty());
    EXPECT_FALSE (findPresetSaveProblem (name (256), "Kick").isEmpty());

    TemporaryHome home;
    QuorvelleAudioProcessor processor;

    // These lengths once left an empty file behind, the temporary name beside it being longer.
    for (const auto length : { 240, 245, 251 })
    {
        juce::MemoryBlock state;
        // The state is read before each save so that the file's expected size is taken from the
        // same processor state.
        processor.getStateInformation (state);

        ASSERT_TRUE (processor.savePreset ("Kicks", name (length))) << length;
        // The file must hold the whole state less its 9 header and trailing bytes, not be left
        // empty.
        EXPECT_EQ (home.productFolder().getChildFile ("Presets/Kicks").getChildFile (name (length) + ".xml").getSize(),
                   (juce::int64) state.getSize() - 9) << length;
    }
}

#if ! JUCE_WINDOWS
TEST (PresetLoadSave, APathTooLongForTheSystemIsRefusedBeforeAnythingIsWritten)
{
    TemporaryHome home;

    // A home so deep that a preset with long but legal names passes the system's path limit.
    auto deepHome = home.folder;
    // Adds 200-letter folders until the path reaches 3600 bytes, so two 200-letter parts plus the
    // product folders pass the system's path limit.
    while (deepHome.getFullPathName().getNumBytesAsUTF8() < 3600)
        deepHome = deepHome.getChildFile (juce::String::repeatedString ("d", 200));
    ASSERT_TRUE (deepHome.createDirectory());

    const juce::String previousHome (std::getenv ("HOME"));
    // HOME is pointed at the deep folder only while the processor in the block exists, and it is
    // restored afterwards.
    setenv ("HOME", deepHome.getFullPathName().toRawUTF8(), 1);
    {
        QuorvelleAudioProcessor processor;
        const auto longName = juce::String::repeatedString ("n", 200);
        const auto filesBefore = describeEverythingBelow (home.folder);

        // The check returns this exact message before any folder is made.
        EXPECT_EQ (findPresetSaveProblem (longName, longName), "The preset's path would be too long for this system.");
        EXPECT_FALSE (processor.savePreset (longName, longName));
        EXPECT_EQ (describeEverythingBelow (home.folder), filesBefore);
        // No preset was found at construction and the refused save did not rename, so the
        // placeholder stays.
        EXPECT_EQ (processor.getProgramName (0), "-----");

        EXPECT_TRUE (processor.savePreset ("Kicks", "Kick")) << "short names still fit";
    }
    setenv ("HOME", previousHome.toRawUTF8(), 1);
}
#else
TEST (PresetLoadSave, APathBeyond259UnitsIsRefusedBeforeAnythingIsWrittenAndOneThatReachesItSaves)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;

    // The longest category and name that fit, counted from this home: the preset file
    // (folder, name and ".xml") and the temporary file written beside it each hold 259 units.
    const auto presetsFolder = home.productFolder().getChildFile ("Presets");
    const auto presetsLength = presetsFolder.getFullPathName().length();
    // For example, with a Presets path of 60 units the name may have 259 - 60 - 11 = 188 units.
    const int longestName = 259 - presetsLength - juce::String ("\\Kicks\\.xml").length();
    // The temporary file sits inside the category folder, so the category's room is what is left
    // after two separators and the temporary name.
    const int longestCategory = 259 - presetsLength - 2 - StoredFiles::temporaryNameLength;
    const auto letters = [] (int count) { return juce::String::repeatedString ("n", count); };
    const auto eAcute = juce::String::charToString (0xe9); // one UTF-16 unit, two UTF-8 bytes
    const auto clef = juce::String::charToString (0x1d11e); // one character, two UTF-16 units

    struct Case { juce::String category, name; bool fits; };
    const Case cases[] = {
        { "Kicks", letters (longestName), true },
        { "Kicks", letters (longestName + 1), false },
        { "Kicks", letters (longestName - 1) + eAcute, true },
        { "Kicks", letters (longestName - 1) + clef, false },
        { letters (longestCategory), "K", true },
        { letters (longestCategory + 1), "K", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category.length()) + " + " + juce::String (c.name.length()) + " characters");
        const auto filesBefore = describeEverythingBelow (home.folder);

        EXPECT_EQ (findPresetSaveProblem (c.category, c.name).isEmpty(), c.fits);
        EXPECT_EQ (processor.savePreset (c.category, c.name), c.fits);

        if (c.fits)
            EXPECT_TRUE (presetsFolder.getChildFile (c.category).getChildFile (c.name + ".xml").existsAsFile());
        else
            EXPECT_EQ (describeEverythingBelow (home.folder), filesBefore);
    }
}
#endif

TEST (PresetLoadSave, AFailedSaveKeepsTheOldFileLeavesNothingNewAndRenamesNothing)
{
    struct Case
    {
        const char* what;
        const char* category;
        juce::String name;
        std::function<void (const TemporaryHome&)> arrange;
        // When set, the save runs under a 1 KB file size limit to act like a full disk.
        bool fullDisk;
    };

    const auto oldPreset = [] (const TemporaryHome& home) { home.writePresetFile ("Kicks/Kick.xml", presetXml ("Old", 0.5f)); };

    std::vector<Case> cases {
        { "the category is a plain file", "Kicks", "Kick",
          [] (const TemporaryHome& home) { home.writePresetFile ("Kicks", "not a folder"); }, false },
        { "a folder stands in the preset's place", "Kicks", "Kick",
          [] (const TemporaryHome& home) { home.productFolder().getChildFile ("Presets/Kicks/Kick.xml").createDirectory(); }, false },
        { "the name is too long", "Kicks", juce::String::repeatedString ("n", 252), oldPreset, false },
    };

   #if ! JUCE_WINDOWS
    // The state is about 2 KB, so a 1 KB limit stops it part way, as a full disk would.
    cases.push_back ({ "the disk fills over an old preset", "Kicks", "Kick", oldPreset, true });
    // The "New" category folder made for this save must be removed again when the write fails.
    cases.push_back ({ "the disk fills in a new category", "New", "Kick", oldPreset, true });
   #endif

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        QuorvelleAudioProcessor processor;
        // The arrangement runs after construction, so the folders made by the constructor do not
        // undo it.
        c.arrange (home);
        processor.changeProgramName (0, "Before");
        const auto filesBefore = describeEverythingBelow (home.folder);

        const auto saved = [&]
        {
           #if ! JUCE_WINDOWS
            // The limit lives only inside this lambda, so it is lifted before the snapshot
            // comparison and the checks run.
            std::optional<FileSizeLimit> limit;

            if (c.fullDisk)
                limit.emplace (1024);
           #endif

            return processor.savePreset (c.category, c.name);
        }();

        EXPECT_FALSE (saved);
        // Whatever the cause, the old preset keeps its bytes and no temporary file or new folder
        // remains.
        EXPECT_EQ (describeEverythingBelow (home.folder), filesBefore);
        EXPECT_EQ (processor.getProgramName (0), "Before");
    }
}

TEST (PresetLoadSave, TheBrowserListsExactlyThePresetsThatLoad)
{
    struct Case { std::string fileName; const char* listedAs; };   // nullptr: neither listed nor loadable

    std::vector<Case> cases {
        { "Plain.xml",   "Plain" },
        { "Upper.XML",   "Upper" },   // an extension in another case loads
        { "notes.txt",   nullptr },
        { "..xml",       nullptr },   // "." addresses the folder itself
    };

   #if ! JUCE_WINDOWS
    // Of two files that differ only in their extension's case, ".xml" itself is the one.
    cases.push_back ({ "Both.xml", "Both" });
    // On a case-sensitive system both files can exist; only the exact ".xml" one is listed and
    // loaded.
    cases.push_back ({ "Both.XML", nullptr });

    // These names hold a non-UTF-8 byte, a backslash, a tab, DEL or a line break. They are written
    // to disk but must be neither listed nor loadable.
    for (const auto* name : { "Caf\xe9.xml", "back\\slash.xml", "tab\there.xml", "del\x7f.xml", "line\nbreak.xml" })
        cases.push_back ({ name, nullptr });
   #endif

    TemporaryHome home;
    const auto category = home.productFolder().getChildFile ("Presets/Mixed");
    ASSERT_TRUE (category.createDirectory());
    ASSERT_TRUE (category.getChildFile ("Folder.xml").createDirectory());

    // Each preset stores its file's name, to tell which file a name loads.
    for (const auto& c : cases)
        ASSERT_TRUE (writeRawFile (std::filesystem::path (category.getFullPathName().toStdString()) / c.fileName,
                                   presetXml (c.listedAs != nullptr ? juce::String (c.fileName) : "Unlisted", 0.5f).toStdString()));

    juce::StringArray expected;

   #if ! JUCE_WINDOWS
    // A link to a preset elsewhere is that preset; one that leads nowhere is none.
    home.writePresetFile ("Elsewhere/Target.xml", presetXml ("Linked.xml", 0.5f));
    // A relative link from the category to a preset in another category.
    ASSERT_TRUE (makeLink (category.getChildFile ("Linked.xml"), "../Elsewhere/Target.xml"));
    ASSERT_TRUE (makeLink (category.getChildFile ("Dangling.xml"), "../Elsewhere/Missing.xml"));
    cases.push_back ({ "Linked.xml", "Linked" });
   #endif

    for (const auto& c : cases)
        if (c.listedAs != nullptr)
            expected.add (c.listedAs);

    // Sorting ignoring case matches the order that getPresetNames returns.
    expected.sort (true);
    // ASSERT_EQ stops the test here, because the loads below rely on the listing being right.
    ASSERT_EQ (getPresetNames ("Mixed"), expected);

    QuorvelleAudioProcessor processor;

    for (const auto& c : cases)
    {
        if (c.listedAs == nullptr)
            continue;

        SCOPED_TRACE (c.fileName);
        processor.changeProgramName (0, "Before");
        EXPECT_TRUE (processor.loadPreset ("Mixed", c.listedAs));
        // Each listed file stores its own file name, so this shows that the name loads the same
        // file that was listed.
        EXPECT_EQ (processor.getProgramName (0), juce::String (c.fileName)) << "the file listed is the file loaded";
    }
}

TEST (PresetLoadSave, ANameThatDiffersOnlyInCaseFromAnExistingOneIsRefused)
{
    TemporaryHome home;
    home.writePresetFile ("Kicks/Kick.xml", presetXml ("Kick", 0.5f));
    home.writePresetFile ("Kicks/Upper.XML", presetXml ("Upper", 0.5f));
    QuorvelleAudioProcessor processor;

    struct Case { const char* category; const char* name; const char* problem; const char* fileWritten; };
    const Case cases[] = {
        { "Kicks",  "kick",  "The name differs only in case from \"Kick\", which exists already.", nullptr },
        { "Kicks",  "KICK",  "The name differs only in case from \"Kick\", which exists already.", nullptr },
        { "Kicks",  "upper", "The name differs only in case from \"Upper\", which exists already.", nullptr },
        { "kicks",  "Snare", "The category's name differs only in case from \"Kicks\", which exists already.", nullptr },
        { "Kicks",  "Kick",  "", "Kicks/Kick.xml" },     // the same preset again
        { "Kicks",  "Upper", "", "Kicks/Upper.XML" },    // and no second file beside it
        { "Snares", "kick",  "", "Snares/kick.xml" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.category) + "/" + c.name);
        const auto filesBefore = describeEverythingBelow (home.folder);
        processor.changeProgramName (0, "Saved");

        // The save problem compares names ignoring case against existing files and categories, but
        // an exact match, even against "Upper.XML", counts as saving over that preset.
        EXPECT_EQ (findPresetSaveProblem (c.category, c.name), juce::String (c.problem));
        EXPECT_EQ (processor.savePreset (c.category, c.name), c.fileWritten != nullptr);

        if (c.fileWritten == nullptr)
        {
            EXPECT_EQ (describeEverythingBelow (home.folder), filesBefore);
            continue;
        }

        EXPECT_TRUE (home.productFolder().getChildFile ("Presets").getChildFile (c.fileWritten)
                         .loadFileAsString().contains ("<PresetName>Saved</PresetName>"));
    }

    // No second file such as "kick.xml" or "Upper.xml" was created beside the originals.
    EXPECT_EQ (getPresetNames ("Kicks"), juce::StringArray ("Kick", "Upper"));
}

#if ! JUCE_WINDOWS
TEST (PresetLoadSave, AFailedSaveRemovesOnlyTheFoldersItMadeAndNeverALink)
{
    struct Case
    {
        const char* what;
        const char* category;
        std::function<void (const TemporaryHome&)> arrange;
        bool fullDisk;
    };

    const auto presets = [] (const TemporaryHome& home) { return home.productFolder().getChildFile ("Presets"); };

    const Case cases[] = {
        { "the presets folder links to a library on a drive that is not plugged in", "Kicks",
          [&] (const TemporaryHome& home)
          {
              // Presets is replaced by a link whose target does not exist.
              presets (home).deleteRecursively();
              makeLink (presets (home), "/nonexistent-drive/Quorvelle Library");
          }, false },
        { "the category links to such a library", "Kicks",
          [&] (const TemporaryHome& home) { makeLink (presets (home).getChildFile ("Kicks"), "/nonexistent-drive/Kicks"); }, false },
        { "the disk fills after the maker's folder was made", "New",
          [] (const TemporaryHome& home) { home.productFolder().getParentDirectory().deleteRecursively(); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        QuorvelleAudioProcessor processor;
        c.arrange (home);
        const auto filesBefore = describeEverythingBelow (home.folder);
        // The link texts are recorded so that a link replaced by a real folder of the same name is
        // also caught.
        const auto linkBefore = linkText (presets (home));
        const auto categoryLinkBefore = linkText (presets (home).getChildFile ("Kicks"));

        const auto saved = [&]
        {
            std::optional<FileSizeLimit> limit;

            if (c.fullDisk)
                limit.emplace (1024);

            return processor.savePreset (c.category, "Kick");
        }();

        EXPECT_FALSE (saved);
        EXPECT_EQ (describeEverythingBelow (home.folder), filesBefore);
        EXPECT_EQ (linkText (presets (home)), linkBefore);
        EXPECT_EQ (linkText (presets (home).getChildFile ("Kicks")), categoryLinkBefore);

        // And the next instance finds the link, not an empty folder in its place.
        QuorvelleAudioProcessor next;
        EXPECT_EQ (linkText (presets (home)), linkBefore);
    }
}
#endif

TEST (PresetLoadSave, TwoInstancesSavingIntoOneNewCategoryAtTheSameMomentBothSucceed)
{
    TemporaryHome home;
    QuorvelleAudioProcessor first, second;
    std::atomic<int> ready { 0 };
    int failures = 0;

    for (int round = 0; round < 100; ++round)
    {
        const auto category = "New " + juce::String (round);
        // ready is reset each round because both threads count it up to 2.
        ready = 0;

        // Both threads wait for each other, then make the folder's save race as closely as they can.
        const auto save = [&ready, category] (QuorvelleAudioProcessor& processor, const char* name)
        {
            ++ready;
            // Each thread spins until both have arrived, so the two saves begin as close together
            // as possible.
            while (ready.load() < 2) {}
            return processor.savePreset (category, name);
        };

        bool secondSaved = false;
        std::thread other ([&] { secondSaved = save (second, "B"); });
        const auto firstSaved = save (first, "A");
        other.join();

        // Failures are counted across all rounds, so a single failed round does not stop the rest.
        failures += (firstSaved ? 0 : 1) + (secondSaved ? 0 : 1);
        // Whichever thread creates the folder, both presets must end up in it.
        EXPECT_EQ (getPresetNames (category), juce::StringArray ("A", "B")) << category;
    }

    EXPECT_EQ (failures, 0);
}

#if ! JUCE_WINDOWS
TEST (PresetLoadSave, SavingKeepsAPresetThatIsALinkAndRefusesOneNobodyMayWrite)
{
    TemporaryHome home;
    QuorvelleAudioProcessor processor;
    const auto library = home.folder.getChildFile ("library");
    ASSERT_TRUE (library.createDirectory());
    ASSERT_TRUE (library.getChildFile ("Kick.xml").replaceWithText (presetXml ("Old", 0.5f)));
    home.writePresetFile ("Kicks/Locked.xml", presetXml ("Old", 0.5f));
    const auto kicks = home.productFolder().getChildFile ("Presets/Kicks");
    // The preset is a link to a file in a library folder outside the presets.
    ASSERT_TRUE (makeLink (kicks.getChildFile ("Kick.xml"), library.getChildFile ("Kick.xml").getFullPathName()));
    // Read-only for everyone, so nobody may write this preset.
    ASSERT_EQ (chmod (kicks.getChildFile ("Locked.xml").getFullPathName().toRawUTF8(), 0444), 0);

    processor.changeProgramName (0, "New");
    EXPECT_TRUE (processor.savePreset ("Kicks", "Kick"));
    // Saving writes through the link: the link still points at the library file, and that file now
    // holds the new state.
    EXPECT_EQ (linkText (kicks.getChildFile ("Kick.xml")), library.getChildFile ("Kick.xml").getFullPathName());
    EXPECT_TRUE (library.getChildFile ("Kick.xml").loadFileAsString().contains ("<PresetName>New</PresetName>"));

    EXPECT_FALSE (processor.savePreset ("Kicks", "Locked"));
    EXPECT_EQ (kicks.getChildFile ("Locked.xml").loadFileAsString(), presetXml ("Old", 0.5f));
    // The refused save keeps both the old contents and the read-only permissions.
    EXPECT_EQ (permissionsOf (kicks.getChildFile ("Locked.xml")), (mode_t) 0444);
}
#endif
