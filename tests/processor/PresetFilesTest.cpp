#include "TemporaryHome.h"
#include "processor/PresetFiles.h"

#include <gtest/gtest.h>

namespace
{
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
    EXPECT_TRUE (expected.isAChildOf (home.folder));
    EXPECT_FALSE (expected.exists());
}

TEST (PresetFiles, EnsuringFoldersCreatesMakerProductAndPresetsButLeavesAFileInTheWayAlone)
{
    TemporaryHome home;
    ensurePresetFolders();
    EXPECT_TRUE (home.productFolder().getChildFile ("Presets").isDirectory());

    TemporaryHome other;
    other.productFolder().getParentDirectory().createDirectory();
    other.productFolder().replaceWithText ("not a folder");
    ensurePresetFolders();
    EXPECT_TRUE (other.productFolder().existsAsFile());
}

TEST (PresetFiles, NamesAreXmlFilesOnlySortedIgnoringCaseWithoutTheirLastExtension)
{
    TemporaryHome home;
    home.writePresetFile ("Kicks/b.xml", "x");
    home.writePresetFile ("Kicks/A.xml", "x");
    home.writePresetFile ("Kicks/c.txt", "x");
    home.writePresetFile ("Kicks/Deep.Kick.xml", "x");
    home.productFolder().getChildFile ("Presets/Kicks/d.xml").createDirectory();

    EXPECT_EQ (listed (getPresetNames ("Kicks")), "A,b,Deep.Kick");
    EXPECT_TRUE (getPresetNames ("Missing").isEmpty());
}

TEST (PresetFiles, CategoriesAreSubFoldersSortedIgnoringCaseWithDotsKept)
{
    TemporaryHome home;
    home.writePresetFile ("Zeta/one.xml", "x");
    home.writePresetFile ("alpha/two.xml", "x");
    home.writePresetFile ("Kicks.Old/three.xml", "x");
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
        EXPECT_EQ (getPresetFile ("Kicks", c.text) == juce::File(), ! c.usable);
        EXPECT_EQ (getPresetFile (c.text, "Kick") == juce::File(), ! c.usable);
    }

    const auto inside = getPresetFile ("Kicks", "Kick");
    EXPECT_TRUE (inside.isAChildOf (home.productFolder().getChildFile ("Presets")));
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
    EXPECT_EQ (listed (getPresetNames ("")), "outside");
}
