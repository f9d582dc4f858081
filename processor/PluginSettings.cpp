#include "PluginSettings.h"
#include "PresetFiles.h"

#include <mutex>

PluginSettings pluginSettings;

namespace
{
    // Instances on different threads (a host creating processors, editors on the message thread)
    // must not interleave their reads and writes of the one file. Never taken on the audio thread.
    std::mutex settingsFileMutex;

    juce::File getSettingsFile()
    {
        return juce::File (getProductFolder() + juce::File::getSeparatorString() + "Settings.json");
    }

    void writeSettingsFile (int uiScaling)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("UiScaling", uiScaling);

        const auto text = juce::JSON::toString (juce::var (object.release()), false, 15);

        ensurePresetFolders();
        getSettingsFile().replaceWithText (text, false, false, "\r\n");
    }
}

void PluginSettings::load()
{
    const std::lock_guard<std::mutex> lock (settingsFileMutex);

    ensurePresetFolders();
    const auto file = getSettingsFile();

    if (! file.existsAsFile())
    {
        writeSettingsFile (uiScaling.load());
        return;
    }

    const auto value = juce::JSON::parse (file);

    if (auto* object = value.getDynamicObject())
        if (object->hasProperty ("UiScaling"))
            uiScaling = static_cast<int> (object->getProperty ("UiScaling"));
}

void PluginSettings::save()
{
    const std::lock_guard<std::mutex> lock (settingsFileMutex);
    writeSettingsFile (uiScaling.load());
}
