#include "PluginSettings.h"
#include "PresetFiles.h"
#include "StoredFiles.h"
#include "StoredText.h"

#include <mutex>
#include <optional>

PluginSettings pluginSettings;

namespace
{
    // Saves from different threads (a host creating processors, editors on the message thread)
    // write one after the other, each with the value of its own moment. Only ever held around
    // writing a fresh file of our own; never taken on the audio thread.
    std::mutex settingsFileMutex;

    juce::File getSettingsFile()
    {
        return juce::File (getProductFolder() + juce::File::getSeparatorString() + "Settings.json");
    }

    void writeSettingsFile (int uiScaling)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("UiScaling", uiScaling);

        juce::MemoryOutputStream text;
        text.writeText (juce::JSON::toString (juce::var (object.release()), false, 15), false, false, "\r\n");

        StoredFiles::write (getSettingsFile(), text.getData(), text.getDataSize());
    }

    /** The stored scale as an int, when it is a number whose whole part an int can hold. */
    std::optional<int> readScale (const juce::var& value)
    {
        if (value.isInt())
            return (int) value;

        if (value.isInt64() || value.isDouble())
        {
            // Truncated toward zero it must land in int's range; NaN and infinities never do.
            const auto number = (double) value;

            if (number > -2147483649.0 && number < 2147483648.0)
                return (int) number;
        }

        return std::nullopt;
    }
}

void PluginSettings::load()
{
    ensurePresetFolders();

    // Read without the lock: a file that could make the read wait is never opened, and a save
    // puts its file in place in one step, so no read sees half of one.
    juce::MemoryBlock content;
    auto verdict = StoredText::Verdict::refused;

    if (StoredFiles::read (getSettingsFile(), StoredText::maxBytes, content))
    {
        // A byte-order mark in front has always been accepted.
        content.removeSection (0, StoredText::byteOrderMarkLength (static_cast<const char*> (content.getData()), content.getSize()));

        verdict = StoredText::checkJson (static_cast<const char*> (content.getData()), content.getSize());
    }

    // What is refused (not a regular file, too large, not UTF-8, too deep) counts as missing.
    if (verdict == StoredText::Verdict::refused)
    {
        save();
        return;
    }

    juce::var value;

    if (verdict == StoredText::Verdict::malformed
        || juce::JSON::parse (juce::String::fromUTF8 (static_cast<const char*> (content.getData()), (int) content.getSize()),
                              value).failed())
        return;

    if (auto* object = value.getDynamicObject())
        if (object->hasProperty ("UiScaling"))
            if (const auto scale = readScale (object->getProperty ("UiScaling")))
                uiScaling = *scale;
}

void PluginSettings::save()
{
    ensurePresetFolders();

    const std::lock_guard<std::mutex> lock (settingsFileMutex);
    writeSettingsFile (uiScaling.load());
}
