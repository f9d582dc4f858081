// Entry point of the plug-in tests. Before JUCE starts, HOME points at a fresh temporary folder,
// so that nothing a processor or editor writes (settings, presets) touches a real user's files.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{
    std::filesystem::path makeFreshFolder()
    {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();

        for (;;)
        {
            const auto candidate = base / ("quorvelle-tests-" + std::to_string (random()));

            if (std::filesystem::create_directory (candidate))
                return candidate;
        }
    }

    void setEnvironment (const char* name, const std::string& value)
    {
       #if defined (_WIN32)
        _putenv_s (name, value.c_str());
       #else
        setenv (name, value.c_str(), 1);
       #endif
    }
}

int main (int argc, char** argv)
{
    const auto home = makeFreshFolder();
    setEnvironment ("HOME", home.string());
    setEnvironment ("APPDATA", home.string());

    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
