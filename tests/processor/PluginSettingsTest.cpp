#include "TemporaryHome.h"
#include "processor/PluginSettings.h"

#include <gtest/gtest.h>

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
    const juce::String expected ("{\r\n  \"UiScaling\": 100\r\n}");
    EXPECT_EQ (bytes.getSize(), 24u);
    EXPECT_EQ (bytes.toString(), expected);
    EXPECT_EQ (pluginSettings.uiScaling.load(), 100);
}

TEST_F (SettingsTest, LoadingReadsWhatTheFileHolds)
{
    struct Case { const char* content; int expected; };
    const Case cases[] = {
        { "{\"UiScaling\": 120}",                 120 },
        { "{\"UiScaling\": 87.9}",                87 },
        { "{\"UiScaling\": -5, \"Other\": 1}",    -5 },
        { "[]",                                   100 },
        { "not json at all",                      100 },
        { "{\"uiscaling\": 130}",                 100 },
        { "",                                     100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.content);
        pluginSettings.uiScaling = 100;
        ensurePresetFolders();
        settingsFile().replaceWithText (c.content, false, false, nullptr);

        pluginSettings.load();

        EXPECT_EQ (pluginSettings.uiScaling.load(), c.expected);
        EXPECT_EQ (settingsFile().loadFileAsString(), juce::String (c.content)) << "load never rewrites a file";
    }
}

TEST_F (SettingsTest, AnExtraKeyStaysUntilTheNextSaveWhichWritesOnlyTheScale)
{
    ensurePresetFolders();
    settingsFile().replaceWithText ("{\"UiScaling\": 110, \"Theme\": \"dark\"}", false, false, nullptr);

    pluginSettings.load();
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("Theme"));

    pluginSettings.uiScaling = 130;
    pluginSettings.save();
    EXPECT_EQ (settingsFile().loadFileAsString(), juce::String ("{\r\n  \"UiScaling\": 130\r\n}"));
}

TEST_F (SettingsTest, AValueSavedByOneInstanceReachesTheNextLoad)
{
    pluginSettings.uiScaling = 130;
    pluginSettings.save();
    pluginSettings.uiScaling = 75;

    pluginSettings.load();

    EXPECT_EQ (pluginSettings.uiScaling.load(), 130);
}

TEST_F (SettingsTest, InstancesOnSeveralThreadsLoadAndSaveWithoutRacing)
{
    pluginSettings.load();

    std::vector<std::thread> threads;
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

    const auto stored = static_cast<int> (juce::JSON::parse (settingsFile()).getProperty ("UiScaling", 0));
    EXPECT_TRUE (stored == 75 || stored == 100 || stored == 125 || stored == 150);
}
