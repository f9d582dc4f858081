/*
 * Keeps the check registry and runs the session: the session scans the bundle once with the VST3
 * format, keeps the single description found, and makes prepared instances from it, while expect
 * counts and prints every failure.
 */
#include "HostCheck.h"

#include <iostream>

std::vector<HostCheck>& HostCheck::all()
{
    // A function-local static, so registrations made by other files' static initialisers find it
    // built, whatever their order.
    static std::vector<HostCheck> checks;
    return checks;
}

HostSession::HostSession (const juce::File& bundleToLoad)
    : bundle (bundleToLoad)
{
    formats.addFormat (new juce::VST3PluginFormat());

    juce::OwnedArray<juce::PluginDescription> found;
    // Index 0 is the VST3 format, the only one added.
    formats.getFormat (0)->findAllTypesForFile (found, bundle.getFullPathName());

    // With none or several found, the description stays default and the scan counts as a failure.
    if (expect (found.size() == 1, "one plug-in in " + bundle.getFullPathName() + ", found " + juce::String (found.size())))
        description = *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> HostSession::createInstance (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);

    if (! expect (instance != nullptr, "an instance at " + juce::String (sampleRate) + " Hz (" + error + ")"))
        return nullptr;

    // Every bus is enabled before preparing, so the prepared layout includes them all.
    instance->enableAllBuses();
    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

bool HostSession::expect (bool condition, const juce::String& whatWasExpected)
{
    if (! condition)
    {
        ++numFailures;
        std::cout << "    FAILED: " << whatWasExpected << std::endl;
    }

    return condition;
}
