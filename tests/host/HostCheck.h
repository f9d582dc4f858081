#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

/**
    What the test host knows while it runs its checks: the bundle on disk, the plug-in
    description that the framework's VST3 hosting reads from it, and a way to make instances.
    A check records failed expectations here; a check passes when it records none.
*/
class HostSession
{
public:
    explicit HostSession (const juce::File& bundleToLoad);

    /** The VST3 bundle under test. */
    const juce::File bundle;

    /** The plug-in's description as a host's scan finds it (empty name when the scan failed). */
    const juce::PluginDescription& getDescription() const { return description; }

    /** A new instance prepared for sampleRate and blockSize, or null when it cannot be made
        (the failure is recorded). */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize);

    /** Records a failure unless condition holds. Returns condition. */
    bool expect (bool condition, const juce::String& whatWasExpected);

    /** Records a failure unless actual equals expected. */
    template <typename Value>
    bool expectEquals (const Value& actual, const Value& expected, const juce::String& what)
    {
        return expect (actual == expected, what + ": expected " + juce::String (expected) + ", got " + juce::String (actual));
    }

    int getNumFailures() const { return numFailures; }

private:
    juce::AudioPluginFormatManager formats;
    juce::PluginDescription description;
    int numFailures = 0;
};

/** One named check of what a host sees. Checks register themselves with HOST_CHECK, or with
    HOST_CHECK_ON_REQUEST when they need a prepared user folder and run only when named. */
struct HostCheck
{
    const char* name;
    std::function<void (HostSession&)> run;
    bool onRequestOnly = false;

    static std::vector<HostCheck>& all();

    struct Registration
    {
        Registration (const char* name, std::function<void (HostSession&)> run, bool onRequestOnly = false)
        {
            all().push_back ({ name, std::move (run), onRequestOnly });
        }
    };
};

/** Defines and registers a check: HOST_CHECK (name) { ... use session ... } */
#define HOST_CHECK(checkName)                                                                      \
    static void checkName (HostSession& session);                                                  \
    static const HostCheck::Registration checkName##Registration { #checkName, checkName };        \
    static void checkName (HostSession& session)

/** Defines and registers a check that runs only when its name is given on the command line. */
#define HOST_CHECK_ON_REQUEST(checkName)                                                           \
    static void checkName (HostSession& session);                                                  \
    static const HostCheck::Registration checkName##Registration { #checkName, checkName, true };  \
    static void checkName (HostSession& session)
