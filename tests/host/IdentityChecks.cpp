// What a host reads from the module through the framework's hosting: names, vendor, version,
// category and the bus layout. The factory's own answers (class IDs, flags, factory information)
// are tested without a host in tests/vst3.

#include "HostCheck.h"

namespace
{
    // Compared with both the scanned description and a live instance; a changed version or name in
    // the build must change here too.
    const juce::String productName = "Quorvelle";
    const juce::String vendor = "Brindle Fox Labs";
    const juce::String version = "1.0.4";
    // The sub-categories joined by "|", the form the description's category field holds them in.
    const juce::String subCategories = "Instrument|Drum";
}

// Reads only the description taken when the session began, so it needs no instance.
HOST_CHECK (scannedDescription)
{
    const auto& description = session.getDescription();

    session.expectEquals (description.name, productName, "name");
    session.expectEquals (description.manufacturerName, vendor, "vendor");
    session.expectEquals (description.version, version, "version");
    session.expectEquals (description.category, subCategories, "category");
    session.expectEquals (description.pluginFormatName, juce::String ("VST3"), "format");
    session.expect (description.isInstrument, "listed as an instrument");
    // Channel counts as the scan reports them; busLayout checks the same layout on a running
    // instance.
    session.expectEquals (description.numInputChannels, 0, "audio inputs");
    session.expectEquals (description.numOutputChannels, 2, "audio outputs");
}

HOST_CHECK (busLayout)
{
    auto instance = session.createInstance (48000.0, 512);

    if (instance == nullptr)
        return;

    session.expectEquals (instance->getName(), productName, "instance name");
    session.expectEquals (instance->getBusCount (true), 0, "input buses");

    // expectEquals returns its condition, so getBus (false, 0) is reached only when exactly one
    // output bus exists.
    if (session.expectEquals (instance->getBusCount (false), 1, "output buses"))
    {
        const auto* output = instance->getBus (false, 0);
        session.expectEquals (output->getName(), juce::String ("Output"), "output bus name");
        session.expect (output->getCurrentLayout() == juce::AudioChannelSet::stereo(), "a stereo output");
        session.expect (output->isEnabled(), "the output bus enabled");
    }

    // An instrument takes notes in and sends none out.
    session.expect (instance->acceptsMidi(), "a MIDI input");
    session.expect (! instance->producesMidi(), "no MIDI output");
}
