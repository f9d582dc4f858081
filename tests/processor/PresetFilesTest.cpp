/*
 * Checks how preset paths are built and how preset folders are listed, each test inside a
 * TemporaryHome so every path resolves under a throwaway folder. The product folder sits under a
 * maker folder in the user's application data, with presets one level deeper in "Presets" and
 * categories as its direct subfolders. getPresetFile and getPresetNames both refuse any category
 * or name that isUsablePresetPathPart rejects. Listings are sorted ignoring case and leave out
 * anything that is not a ".xml" file.
 */
#include "FileFixtures.h"
#include "TemporaryHome.h"
#include "processor/PresetFiles.h"
#include "processor/QuorvelleAudioProcessor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
    // Joining with commas lets a whole ordering be compared as one string, e.g. {"A", "b"} becomes
    // "A,b".
    juce::String listed (const juce::StringArray& names)
    {
        return names.joinIntoString (",");
    }
}

TEST (PresetFiles, ProductFolderLiesInTheUsersApplicationDataUnderMakerAndProduct)
{
    TemporaryHome home;
    const auto expected = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Brindle Fox Labs").getChildFile ("Quorvelle");

    EXPECT_EQ (getProductFolder(), expected.getFullPathName());
    // The real application data location has to resolve inside home.folder, so nothing here can
    // reach the user's actual profile.
    EXPECT_TRUE (expected.isAChildOf (home.folder));
    // Only asking for the path must not create the folder.
    EXPECT_FALSE (expected.exists());
}

TEST (PresetFiles, EnsuringFoldersCreatesMakerProductAndPresetsButLeavesAFileInTheWayAlone)
{
    TemporaryHome home;
    ensurePresetFolders();
    EXPECT_TRUE (home.productFolder().getChildFile ("Presets").isDirectory());

    TemporaryHome other;
    // Making only the maker folder lets a plain file take the product folder's place.
    other.productFolder().getParentDirectory().createDirectory();
    other.productFolder().replaceWithText ("not a folder");
    ensurePresetFolders();
    // ensurePresetFolders neither replaces nor removes the file, and it does not create folders
    // through it.
    EXPECT_TRUE (other.productFolder().existsAsFile());
}

TEST (PresetFiles, NamesAreXmlFilesOnlySortedIgnoringCaseWithoutTheirLastExtension)
{
    TemporaryHome home;
    home.writePresetFile ("Kicks/b.xml", "x");
    home.writePresetFile ("Kicks/A.xml", "x");
    home.writePresetFile ("Kicks/c.txt", "x");
    home.writePresetFile ("Kicks/Deep.Kick.xml", "x");
    // A directory named like a preset must not be listed as one.
    home.productFolder().getChildFile ("Presets/Kicks/d.xml").createDirectory();

    // "Deep.Kick" keeps its inner dot because only the last extension is stripped, "c.txt" is
    // dropped, and ignoring case puts "A" before "b".
    EXPECT_EQ (listed (getPresetNames ("Kicks")), "A,b,Deep.Kick");
    EXPECT_TRUE (getPresetNames ("Missing").isEmpty());
}

TEST (PresetFiles, CategoriesAreSubFoldersSortedIgnoringCaseWithDotsKept)
{
    TemporaryHome home;
    home.writePresetFile ("Zeta/one.xml", "x");
    home.writePresetFile ("alpha/two.xml", "x");
    home.writePresetFile ("Kicks.Old/three.xml", "x");
    // A loose file in the Presets root is not a category.
    home.writePresetFile ("loose.xml", "x");

    EXPECT_EQ (listed (getPresetCategories()), "alpha,Kicks.Old,Zeta");
}

TEST (PresetFiles, PartsThatCouldLeaveThePresetsFolderAddressNoFile)
{
    struct Case { juce::String text; bool usable; };
    const Case cases[] = {
        { "",              true },
        { "Kicks - Hard",  true },
        { "Deep.Kick",     true },
        { "...",           true },
        { ".",             false },
        { "..",            false },
        { "../x",          false },
        { "a/b",           false },
        { "a\\b",          false },
        { "tab\there",     false },
        { "line\nbreak",   false },
        { juce::String::charToString (0x7f), false },
    };

    TemporaryHome home;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text.toStdString());
        EXPECT_EQ (isUsablePresetPathPart (c.text), c.usable);
        // An unusable part in either position must give the default juce::File rather than a path.
        EXPECT_EQ (getPresetFile ("Kicks", c.text) == juce::File(), ! c.usable);
        EXPECT_EQ (getPresetFile (c.text, "Kick") == juce::File(), ! c.usable);
    }

    const auto inside = getPresetFile ("Kicks", "Kick");
    EXPECT_TRUE (inside.isAChildOf (home.productFolder().getChildFile ("Presets")));
    // An empty category and an empty name still give a path directly in Presets, named ".xml".
    EXPECT_EQ (getPresetFile ("", "").getFileName(), ".xml");
    EXPECT_EQ (getPresetFile ("", "").getParentDirectory(), home.productFolder().getChildFile ("Presets"));
}

TEST (PresetFiles, ACategoryThatCouldLeaveThePresetsFolderListsNothing)
{
    TemporaryHome home;
    home.writePresetFile ("outside.xml", "x");
    home.writePresetFile ("Kicks/inside.xml", "x");

    EXPECT_TRUE (getPresetNames ("..").isEmpty());
    EXPECT_TRUE (getPresetNames ("Kicks/..").isEmpty());
    // An empty category lists the loose files in the Presets root itself.
    EXPECT_EQ (listed (getPresetNames ("")), "outside");
}

#if ! JUCE_WINDOWS
TEST (PresetFiles, NamesThatAreNotUtf8AreLeftOutOfEveryListingAndOfTheFallbackAtConstruction)
{
    // Unpacked from archives made with other code pages, each as a category folder with a preset
    // in it and as a preset of "Kicks". The framework's own listing overran its string's buffer
    // on every one of them.
    const std::string foreignNames[] = {
        "\x80 Lo-Fi Kicks",            // Windows-1252, the euro sign
        "Tr\x94mmel",                  // CP437
        "\x83\x4c\x83\x62\x83\x4e",    // Shift-JIS
        "Caf\xe9",                     // Latin-1
        "\x80",
    };

    TemporaryHome home;
    const auto text = [] (const char* name) { return std::string ("<Quorvelle><PresetName>") + name + "</PresetName></Quorvelle>"; };
    home.writePresetFile ("Kicks/Good.xml", text ("Good"));
    home.writePresetFile (juce::CharPointer_UTF8 ("Kicks/\xe2\x82\xac Boom.xml"), text ("Boom"));
    home.writePresetFile (juce::CharPointer_UTF8 ("\xe2\x82\xac Lo-Fi Kicks/Kick.xml"), text ("Kick"));

    // These folders and files are created through std::filesystem with raw bytes, so the names
    // reach the disk without passing through a juce::String.
    const std::filesystem::path presets (home.productFolder().getChildFile ("Presets").getFullPathName().toStdString());

    for (const auto& name : foreignNames)
    {
        ASSERT_TRUE (std::filesystem::create_directory (presets / name));
        ASSERT_TRUE (writeRawFile (presets / name / "Kick.xml", text ("Foreign")));
        ASSERT_TRUE (writeRawFile (presets / "Kicks" / (name + ".xml"), text ("Foreign")));
    }

    // Only the UTF-8 names survive, in case-ignoring order, in both listings.
    EXPECT_EQ (listed (getPresetCategories()), juce::String (juce::CharPointer_UTF8 ("Kicks,\xe2\x82\xac Lo-Fi Kicks")));
    EXPECT_EQ (listed (getPresetNames ("Kicks")), juce::String (juce::CharPointer_UTF8 ("Good,\xe2\x82\xac Boom")));

    // Without the default preset a new instance lists both to find its first preset.
    QuorvelleAudioProcessor processor;
    // "Kicks" sorts first among the remaining categories and "Good" first in it, so the
    // constructor's fallback skips every foreign entry.
    EXPECT_EQ (processor.getProgramName (0), "Good");
}
#endif
