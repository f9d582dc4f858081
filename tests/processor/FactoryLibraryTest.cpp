/*
 * Tests FactoryLibrary's install and deliverToUser against a small library of four presets in two
 * categories, written into a TemporaryHome before each test. install copies each preset into the
 * user's Presets folder and reports which were installed, which were kept because a file was
 * already there, and which failed. An optional callback decides, for each taken place, whether to
 * replace it. deliverToUser also leaves a record file named recordName that holds the version. The
 * tests check that repeating a version restores nothing, that a new version only fills gaps, and
 * that interrupted or concurrent deliveries end with whole files.
 */
#include "FileFixtures.h"
#include "TemporaryHome.h"
#include "processor/FactoryLibrary.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** One line an entry, which a failed comparison prints legibly. */
    juce::String lines (const juce::StringArray& entries)
    {
        return entries.joinIntoString ("\n");
    }

    /** A small factory library in a folder of its own, and a user whose presets folder it goes to. */
    struct FactoryLibraryTest : ::testing::Test
    {
        TemporaryHome home;
        // The library is kept apart from the user's presets folder, so install copies between two
        // distinct trees.
        const juce::File library { home.folder.getChildFile ("bundle/Contents/Resources/Presets") };
        const juce::File presets { home.productFolder().getChildFile ("Presets") };

        static constexpr const char* libraryFiles[] { "Kicks/Deep.xml", "Kicks/Hard.xml", "Snares/Crack.xml", "Snares/Dry.xml" };

        FactoryLibraryTest()
        {
            for (const auto* path : libraryFiles)
            {
                const auto file = library.getChildFile (path);
                file.getParentDirectory().createDirectory();
                // Each preset's content is "factory " followed by its own relative path, so a
                // comparison shows exactly which file landed where.
                file.replaceWithText (juce::String ("factory ") + path);
            }
        }

        juce::String userPreset (const juce::String& path) const
        {
            const auto file = presets.getChildFile (path);
            // A missing file reads as "(missing)", which no preset content equals.
            return file.existsAsFile() ? file.loadFileAsString() : "(missing)";
        }

        juce::String userPresets() const
        {
            return lines (describeEverythingBelow (presets));
        }

        /** What the user's presets folder holds with the whole library of version delivered. */
        static juce::String wholeLibrary (const juce::String& version)
        {
            // The expected listing holds the record with its version, both category folders and
            // every preset. It is sorted the way describeEverythingBelow sorts, so the two strings
            // compare directly.
            juce::StringArray entries { juce::String (FactoryLibrary::recordName) + " = " + version, "Kicks/", "Snares/" };

            for (const auto* path : libraryFiles)
                entries.add (juce::String (path) + " = factory " + path);

            entries.sort (false);
            return lines (entries);
        }

        void writeUserPreset (const juce::String& path, const juce::String& content) const
        {
            home.writePresetFile (path, content);
        }
    };
}

TEST_F (FactoryLibraryTest, InstallFillsFreePlacesKeepsTakenOnesAndGoesOnPastAFailure)
{
    // One taken place and one user preset with no factory counterpart; install must leave both
    // alone.
    writeUserPreset ("Kicks/Hard.xml", "the user's own Hard");
    writeUserPreset ("Kicks/Mine.xml", "mine");
    // A plain file where the category's folder would go: that category cannot be installed.
    presets.getChildFile ("Snares").replaceWithText ("not a folder");

    const auto outcome = FactoryLibrary::install (library);

    // Crack and Dry fail because Snares is a file, yet Kicks/Deep is still installed, so one
    // category's failure does not stop the others.
    EXPECT_EQ (lines (outcome.installed), lines ({ "Kicks/Deep" }));
    EXPECT_EQ (lines (outcome.kept), lines ({ "Kicks/Hard" }));
    EXPECT_EQ (lines (outcome.failed), lines ({ "Snares/Crack", "Snares/Dry" }));
    EXPECT_EQ (userPreset ("Kicks/Deep.xml"), "factory Kicks/Deep.xml");
    EXPECT_EQ (userPreset ("Kicks/Hard.xml"), "the user's own Hard");
    EXPECT_EQ (presets.getChildFile ("Snares").loadFileAsString(), "not a folder");
    EXPECT_EQ (userPreset ("Kicks/Mine.xml"), "mine");
}

TEST_F (FactoryLibraryTest, InstallReplacesATakenPlaceOnlyWhereAskedTo)
{
    // An empty file at Deep: the callback below replaces only zero-size files, so Deep is replaced
    // and Hard is kept.
    writeUserPreset ("Kicks/Deep.xml", "");
    writeUserPreset ("Kicks/Hard.xml", "the user's own Hard");
    juce::StringArray asked;

    const auto outcome = FactoryLibrary::install (library, [&] (const juce::String& category, const juce::String& name)
    {
        asked.add (category + "/" + name);
        return presets.getChildFile (category).getChildFile (name + ".xml").getSize() == 0;
    });

    // The callback is asked only about taken places, in library order; the free Snares places are
    // installed without asking.
    EXPECT_EQ (lines (asked), lines ({ "Kicks/Deep", "Kicks/Hard" }));
    EXPECT_EQ (lines (outcome.installed), lines ({ "Kicks/Deep", "Snares/Crack", "Snares/Dry" }));
    EXPECT_EQ (userPreset ("Kicks/Deep.xml"), "factory Kicks/Deep.xml");
    EXPECT_EQ (userPreset ("Kicks/Hard.xml"), "the user's own Hard");
}

TEST_F (FactoryLibraryTest, AUserGetsEachVersionOnceAndKeepsWhatTheyChangedOrDeleted)
{
    FactoryLibrary::deliverToUser (library, "1.0.4");
    EXPECT_EQ (userPresets(), wholeLibrary ("1.0.4"));

    // The user deletes one factory preset and changes another; the same version again, as
    // every new instance delivers it, brings nothing back.
    presets.getChildFile ("Kicks/Deep.xml").deleteFile();
    writeUserPreset ("Snares/Dry.xml", "changed by the user");
    FactoryLibrary::deliverToUser (library, "1.0.4");
    EXPECT_EQ (userPreset ("Kicks/Deep.xml"), "(missing)");

    // A different library fills the gap and still replaces nothing.
    FactoryLibrary::deliverToUser (library, "1.0.5");
    EXPECT_EQ (userPreset ("Kicks/Deep.xml"), "factory Kicks/Deep.xml");
    EXPECT_EQ (userPreset ("Snares/Dry.xml"), "changed by the user");
    // The record now holds the newer version.
    EXPECT_EQ (userPreset (FactoryLibrary::recordName), "1.0.5");

    // Deleting the whole presets folder is starting afresh.
    presets.deleteRecursively();
    // The record lives inside the presets folder, so deleting the folder removes it too, and the
    // same version then delivers the whole library again.
    FactoryLibrary::deliverToUser (library, "1.0.5");
    EXPECT_EQ (userPresets(), wholeLibrary ("1.0.5"));
}

TEST_F (FactoryLibraryTest, NothingHappensWithoutAnInstalledLibrary)
{
    // Neither a missing folder nor a single file in the library's place counts as a library.
    FactoryLibrary::deliverToUser (home.folder.getChildFile ("no such folder"), "1.0.4");
    FactoryLibrary::deliverToUser (library.getChildFile ("Kicks/Deep.xml"), "1.0.4");

    EXPECT_FALSE (presets.exists());
}

#if ! JUCE_WINDOWS
TEST_F (FactoryLibraryTest, ADeliveryCutShortByAFullDiskIsFinishedByTheNextInstance)
{
    {
        // No preset fits.
        const FileSizeLimit fullDisk (8);
        // An 8-byte file size limit: every preset content is longer than 8 bytes (for example
        // "factory Kicks/Deep.xml" is 22), so every write fails.
        FactoryLibrary::deliverToUser (library, "1.0.4");
    }

    // Neither a partial preset, nor a temporary file, nor the record.
    EXPECT_EQ (userPresets(), "Kicks/\nSnares/");

    // No record was written, so delivering the same version again still counts as new and installs
    // every preset.
    FactoryLibrary::deliverToUser (library, "1.0.4");
    EXPECT_EQ (userPreset ("Kicks/Hard.xml"), "factory Kicks/Hard.xml");
    EXPECT_EQ (userPreset ("Snares/Dry.xml"), "factory Snares/Dry.xml");
    EXPECT_EQ (userPreset (FactoryLibrary::recordName), "1.0.4");
}
#endif

TEST_F (FactoryLibraryTest, TwoInstancesDeliveringAtOnceLeaveEveryPresetWhole)
{
    // Both threads deliver the same version at once; the end result must equal one whole delivery.
    std::thread other ([this] { FactoryLibrary::deliverToUser (library, "1.0.4"); });
    FactoryLibrary::deliverToUser (library, "1.0.4");
    other.join();

    EXPECT_EQ (userPresets(), wholeLibrary ("1.0.4"));
}
