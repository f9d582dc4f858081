#pragma once

#include "processor/PresetFiles.h"
#include "tools/common/ScopedAppDataFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

/** Points the user's application-data folder (through HOME, or on Windows through the registry
    the shell reads) at a fresh temporary folder for the lifetime of the object, so tests never
    touch the real user's presets or settings.
*/
class TemporaryHome
{
public:
    TemporaryHome()
        : previousHome (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
    {
        folder.createDirectory();
       #if JUCE_WINDOWS
        appData.emplace (folder.getFullPathName().toWideCharPointer());
       #else
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
       #endif
    }

    ~TemporaryHome()
    {
       #if ! JUCE_WINDOWS
        setenv ("HOME", previousHome.toRawUTF8(), 1);
       #endif

        // Not the framework's recursive delete: it lists folders through juce::String, which a
        // test's file name that is not UTF-8 would overrun.
        std::error_code ignored;
        std::filesystem::remove_all (std::filesystem::u8path (folder.getFullPathName().toStdString()), ignored);
    }

    /** The product folder inside this temporary home. */
    juce::File productFolder() const      { return juce::File (getProductFolder()); }

    /** Writes a file of content's UTF-8 (creating its folders) below the presets folder. */
    juce::File writePresetFile (const juce::String& relativePath, const juce::String& content) const
    {
        return writePresetFile (relativePath, content.toRawUTF8(), content.getNumBytesAsUTF8());
    }

    /** writePresetFile with raw bytes, which need not be text; zero bytes give an empty file. */
    juce::File writePresetFile (const juce::String& relativePath, const void* data, std::size_t size) const
    {
        auto file = productFolder().getChildFile ("Presets").getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        file.create();
        file.appendData (data, size);
        return file;
    }

    // CTest runs tests in parallel processes: a name that is merely free at this moment could be
    // taken by another process too, so every home gets a name of its own.
    const juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("quorvelle-home-" + juce::Uuid().toDashedString()) };

private:
    juce::String previousHome;

   #if JUCE_WINDOWS
    std::optional<ScopedAppDataFolder> appData;
   #endif

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};
