#pragma once

#include "tools/common/ScopedAppDataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

/** For a test or tool program: a new empty folder in the system's temporary folder, made the
    user's home (HOME, and on Windows the application-data folder) for as long as it lives, then
    removed with all it holds. Whatever a plug-in instance writes to the user's folders (settings,
    presets) lands there instead of in a real user's files. Make it before JUCE starts.
*/
class ThrowawayHome
{
public:
    /** namePrefix starts the folder's name; a random number ends it. */
    explicit ThrowawayHome (const std::string& namePrefix)
        : folder (makeFreshFolder (namePrefix))
    {
        setEnvironment ("HOME", folder.string());
    }

    ~ThrowawayHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
    }

    ThrowawayHome (const ThrowawayHome&) = delete;
    ThrowawayHome& operator= (const ThrowawayHome&) = delete;

    const std::filesystem::path& path() const noexcept { return folder; }

private:
    static std::filesystem::path makeFreshFolder (const std::string& namePrefix)
    {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();

        for (;;)
        {
            const auto candidate = base / (namePrefix + std::to_string (random()));

            if (std::filesystem::create_directory (candidate))
                return candidate;
        }
    }

    static void setEnvironment (const char* name, const std::string& value)
    {
       #if defined (_WIN32)
        _putenv_s (name, value.c_str());
       #else
        setenv (name, value.c_str(), 1);
       #endif
    }

    const std::filesystem::path folder;

   #if defined (_WIN32)
    const ScopedAppDataFolder appData { folder };
   #endif
};
