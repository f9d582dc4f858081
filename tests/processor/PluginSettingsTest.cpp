/*
 * Tests the settings file that keeps the UI scaling percentage in the product folder. `load` reads
 * it, or creates the folders and a default file. `save` writes the scale alone in a fixed form.
 * `pluginSettings` is one process-wide object whose `uiScaling` is atomic, so the fixture resets
 * it to 100 around every test. Its `TemporaryHome` gives each test a folder under which the
 * product folder lives. Later tests cover values that do not fit an `int`, files refused unread,
 * links, concurrent use and a save cut short.
 */
#include "FileFixtures.h"
#include "TemporaryHome.h"
#include "processor/PluginSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
    juce::File settingsFile()
    {
        return juce::File (getProductFolder()).getChildFile ("Settings.json");
    }

    /** Restores the process-wide value, which every test here changes. */
    struct SettingsTest : ::testing::Test
    {
        // Resetting in both places keeps a failed test from leaking its scale into the next one.
        void SetUp() override       { pluginSettings.uiScaling = 100; }
        void TearDown() override    { pluginSettings.uiScaling = 100; }

        TemporaryHome home;
    };
}

TEST_F (SettingsTest, LoadingInAFreshProfileCreatesTheFoldersAndTheExact24ByteFile)
{
    pluginSettings.load();

    EXPECT_TRUE (juce::File (getProductFolder()).getChildFile ("Presets").isDirectory());

    juce::MemoryBlock bytes;
    ASSERT_TRUE (settingsFile().loadFileAsData (bytes));
    // CRLF line ends and two-space indent: 1 + 2 + 2 + 11 for the quoted key + 1 + 1 + 3 + 2 + 1
    // makes 24 bytes.
    const juce::String expected ("{\r\n  \"UiScaling\": 100\r\n}");
    EXPECT_EQ (bytes.getSize(), 24u);
    EXPECT_EQ (bytes.toString(), expected);
    EXPECT_EQ (pluginSettings.uiScaling.load(), 100);
}

TEST_F (SettingsTest, LoadingReadsWhatTheFileHolds)
{
    struct Case { const char* content; int expected; };
    // A fraction is cut toward zero (87.9 gives 87, -2147483648.9 gives INT_MIN). A negative is
    // kept, and a leading UTF-8 byte order mark is skipped. A wrong-case key, a string value, NaN
    // or a number beyond the `int` range leaves the 100 set before each load.
    const Case cases[] = {
        { "{\"UiScaling\": 120}",                 120 },
        { "{\"UiScaling\": 87.9}",                87 },
        { "{\"UiScaling\": -5, \"Other\": 1}",    -5 },
        { "[]",                                   100 },
        { "not json at all",                      100 },
        { "{\"uiscaling\": 130}",                 100 },
        { "",                                     100 },
        { "\xef\xbb\xbf{\"UiScaling\": 125}",        125 },
        { "{\"UiScaling\": 1e10}",                100 },
        { "{\"UiScaling\": 1e300}",               100 },
        { "{\"UiScaling\": -1e300}",              100 },
        { "{\"UiScaling\": NaN}",                 100 },
        { "{\"UiScaling\": 2147483648}",          100 },
        { "{\"UiScaling\": -2147483648.9}",       -2147483647 - 1 },
        { "{\"UiScaling\": 99999999999999999999}", 100 },
        { "{\"UiScaling\": \"120\"}",             100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        pluginSettings.uiScaling = 100;
        // Rebuilds the file with exactly the case's bytes. `create` then `appendData` leaves the
        // empty case as an empty file, not a missing one.
        ensurePresetFolders();
        settingsFile().deleteFile();
        settingsFile().create();
        settingsFile().appendData (c.content, std::strlen (c.content));

        pluginSettings.load();

        EXPECT_EQ (pluginSettings.uiScaling.load(), c.expected);

        juce::MemoryBlock stored;
        settingsFile().loadFileAsData (stored);
        // Guarded because an empty block gives no bytes to build a string from.
        const auto storedBytes = stored.isEmpty() ? std::string() : std::string (stored.begin(), stored.getSize());
        // Even text that is not JSON, or an empty file, is left exactly as it was.
        EXPECT_EQ (storedBytes, std::string (c.content)) << "load never rewrites a file it can read";
    }
}

TEST_F (SettingsTest, AnExtraKeyStaysUntilTheNextSaveWhichWritesOnlyTheScale)
{
    ensurePresetFolders();
    settingsFile().replaceWithText ("{\"UiScaling\": 110, \"Theme\": \"dark\"}", false, false, nullptr);

    pluginSettings.load();
    // Loading keeps the unknown key in the file. Only a save drops it.
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("Theme"));

    pluginSettings.uiScaling = 130;
    pluginSettings.save();
    EXPECT_EQ (settingsFile().loadFileAsString(), juce::String ("{\r\n  \"UiScaling\": 130\r\n}"));
}

TEST_F (SettingsTest, AValueSavedByOneInstanceReachesTheNextLoad)
{
    pluginSettings.uiScaling = 130;
    pluginSettings.save();
    // Changes the in-memory value after saving, so the load below must overwrite it from the file.
    pluginSettings.uiScaling = 75;

    pluginSettings.load();

    EXPECT_EQ (pluginSettings.uiScaling.load(), 130);
}

TEST_F (SettingsTest, InstancesOnSeveralThreadsLoadAndSaveWithoutRacing)
{
    pluginSettings.load();

    std::vector<std::thread> threads;
    // Four threads, each writing its own scale of 75, 100, 125 or 150, alternate saves and loads
    // on the one shared object and file.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([t]
        {
            for (int i = 0; i < 20; ++i)
            {
                pluginSettings.uiScaling = 75 + 25 * (t % 4);
                if (i % 2 == 0)
                    pluginSettings.save();
                else
                    pluginSettings.load();
            }
        });

    for (auto& thread : threads)
        thread.join();

    // The key's default of 0 makes a missing key or an unparsable file fail the check below.
    const auto stored = static_cast<int> (juce::JSON::parse (settingsFile()).getProperty ("UiScaling", 0));
    // Whatever the interleaving, the file must end up as one complete save by one of the threads.
    EXPECT_TRUE (stored == 75 || stored == 100 || stored == 125 || stored == 150);
}

TEST_F (SettingsTest, AFileThatIsRefusedUnreadCountsAsMissingAndIsWrittenAnew)
{
    // `make` builds the unusual file in place of the settings file. `writtenAnew` says whether
    // `load` must then replace it with a fresh default.
    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> make;
        bool writtenAnew;
    };

    const auto withBytes = [] (std::string bytes)
    {
        return [bytes] (const juce::File& file) { return file.replaceWithData (bytes.data(), bytes.size()); };
    };

    // Deep nesting, an invalid UTF-8 byte and a size over 1 MB are each refused before parsing and
    // treated as no file.
    std::vector<Case> cases {
        { "100,000 opening brackets", withBytes (std::string (100000, '[')), true },
        { "an invalid byte",          withBytes ("{\"UiScaling\": 130}\xff"), true },
        { "over 1 MB",                withBytes ("{\"UiScaling\": 130" + std::string (1100000, ' ') + "}"), true },
        // A folder cannot be replaced by a file.
        { "a folder",                 [] (const juce::File& file) { return file.createDirectory().wasOk(); }, false },
    };

   #if ! JUCE_WINDOWS
    // A named pipe is refused unread as well, so it is replaced by a regular file.
    cases.push_back ({ "a named pipe", makeFifo, true });
    // A link is only ever written through, and there is no file to write through to.
    cases.push_back ({ "a link to /dev/zero", makeLinkToDevZero, false });
   #endif

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh home per case, so a case's leftover folder, pipe or link cannot affect the next.
        TemporaryHome caseHome;
        ensurePresetFolders();
        ASSERT_TRUE (c.make (settingsFile()));
        const auto linkBefore = linkText (settingsFile());
        const auto wasFolder = settingsFile().isDirectory();
        // The scale before `load` must survive, because a refused file supplies no value.
        pluginSettings.uiScaling = 120;

        pluginSettings.load();

        EXPECT_EQ (pluginSettings.uiScaling.load(), 120);

        if (c.writtenAnew)
        {
            EXPECT_EQ (settingsFile().loadFileAsString(), juce::String ("{\r\n  \"UiScaling\": 120\r\n}"));
        }
        else
        {
            // Files that cannot be replaced stay as they were: a link keeps its target and a
            // folder stays a folder.
            EXPECT_EQ (linkText (settingsFile()), linkBefore);
            EXPECT_EQ (settingsFile().isDirectory(), wasFolder);
        }
    }
}

#if ! JUCE_WINDOWS
TEST_F (SettingsTest, ASettingsFileThatIsALinkIsWrittenThroughAndStaysALink)
{
    // A dotfiles folder elsewhere holds the real file.
    const auto dotfiles = home.folder.getChildFile ("dotfiles");
    ASSERT_TRUE (dotfiles.createDirectory());
    ASSERT_TRUE (dotfiles.getChildFile ("Settings.json").replaceWithText ("{\"UiScaling\": 110}"));
    ensurePresetFolders();
    // The settings file becomes a link to the real file in the dotfiles folder.
    ASSERT_TRUE (makeLink (settingsFile(), dotfiles.getChildFile ("Settings.json").getFullPathName()));

    pluginSettings.load();
    EXPECT_EQ (pluginSettings.uiScaling.load(), 110);

    pluginSettings.uiScaling = 130;
    pluginSettings.save();

    // The save wrote through the link instead of replacing it, so it still names the same target.
    EXPECT_EQ (linkText (settingsFile()), dotfiles.getChildFile ("Settings.json").getFullPathName());
    EXPECT_EQ (dotfiles.getChildFile ("Settings.json").loadFileAsString(), juce::String ("{\r\n  \"UiScaling\": 130\r\n}"));
}

TEST_F (SettingsTest, ASaveThatFailsLeavesTheOldFileAsItWas)
{
    pluginSettings.load();
    const auto before = describeEverythingBelow (home.folder);
    pluginSettings.uiScaling = 130;

    {
        // Smaller than the 24 bytes of the file, as a full disk would stop it.
        const FileSizeLimit limit (10);
        pluginSettings.save();
    }

    // Nothing below the home folder changed, not even a left-over partial or temporary file.
    EXPECT_EQ (describeEverythingBelow (home.folder), before);
    EXPECT_EQ (settingsFile().loadFileAsString(), juce::String ("{\r\n  \"UiScaling\": 100\r\n}"));
}
#endif
