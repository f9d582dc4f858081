// The parameters a host lists: the instrument's 51 with their names and default texts, then
// the framework's own "Bypass" and "MIDI CC" parameters.

#include "HostCheck.h"

namespace
{
    // One parameter as a host sees it: its name up to 128 characters, and the text of its value on
    // a fresh instance.
    struct ExpectedParameter
    {
        const char* name;
        const char* defaultText;
    };

    // Written out independently of the plug-in's tables: a renamed parameter or a changed
    // default text breaks hosts' automation and projects, and must show up here.
    const ExpectedParameter expectedParameters[] = {
        { "Mode", "A" },                 { "Tune", "50%" },              { "Decay", "50%" },
        { "Width", "50%" },              { "Sweep Speed", "26%" },       { "Sweep Range", "0%" },
        { "Sweep Direction", "Down" },   { "Lfo Speed", "10.08 Hz" },    { "Lfo Depth", "0%" },
        { "Lfo Waveform", "Triangle" },  { "Sample & Hold", "On" },      { "Output", "-2.3dB" },
        { "Velocity", "100%" },          { "Note Velocity", "0%" },      { "Note Pitch", "0%" },
        { "Freq B", "100%" },            { "Mod B", "100%" },            { "Freq C", "100%" },
        { "Freq D", "100%" },            { "Eg D", "100%" },             { "Freq E", "100%" },
        { "Mod E", "100%" },             { "Fb E", "100%" },             { "S/H Filter", "0%" },
        { "S/H Decay", "0%" },           { "S/H Pitch", "100%" },        { "LFO Filter", "0.00" },
        { "LFO Decay", "0.00" },         { "LFO 10x Speed", "Off" },     { "Noise Mix", "-60.0dB" },
        { "Pitch Bend", "12 semitones" },{ "Arp Repeat", "2x" },         { "Arp Octave", "2 Oct" },
        { "Arp Speed", "0.50" },         { "Arp Sync", "On" },           { "Arp Active", "On" },
        { "Fx Fold", "0%" },             { "Fx Distort", "0%" },         { "Fx Redux", "192.0 kHz" },
        { "Fx Hi Pass", "10 Hz" },       { "Fx Low", "0.0dB" },          { "Fx High", "0.0dB" },
        { "Delay Left", "82 ms" },       { "Delay Right", "82 ms" },     { "Delay Feedback", "-15.0dB" },
        { "Delay High", "1.8 kHz" },     { "Delay Mix", "0%" },          { "Delay Sync", "Off" },
        { "Poly Mode", "Mono" },         { "Retrigger LFO", "Free" },    { "Click Mode", "Soft" },
    };

    // The row count of the table, 51; a row added or removed changes how many parameters are
    // compared.
    constexpr int numInstrumentParameters = (int) std::size (expectedParameters);
}

// Parameters are compared by index, so a reordering fails just as a rename does.
HOST_CHECK (instrumentParameters)
{
    auto instance = session.createInstance (48000.0, 512);

    if (instance == nullptr)
        return;

    // The framework's own parameters follow the instrument's in this list, which is why the size
    // only has to reach the count, not equal it.
    const auto& parameters = instance->getParameters();

    if (! session.expect (parameters.size() >= numInstrumentParameters, "at least 51 parameters"))
        return;

    for (int index = 0; index < numInstrumentParameters; ++index)
    {
        // The plug-in's parameter at this position, set against the table row at the same
        // position.
        const auto* parameter = parameters[index];
        const auto& expected = expectedParameters[index];
        const auto prefix = "parameter " + juce::String (index) + " ";

        session.expectEquals (parameter->getName (128), juce::String (expected.name), prefix + "name");
        // Nothing has moved the parameter since the instance was made, so its current text is its
        // default text.
        session.expectEquals (parameter->getCurrentValueAsText(), juce::String (expected.defaultText), prefix + "default text");
        // Each of the instrument's parameters must be open to automation.
        session.expect (parameter->isAutomatable(), prefix + "automatable");
    }
}

// Checks the parameters the framework's hosting adds on top of the instrument's: the bypass and
// the MIDI controller parameters.
HOST_CHECK (frameworkParameters)
{
    auto instance = session.createInstance (48000.0, 512);

    if (instance == nullptr)
        return;

    const auto* bypass = instance->getBypassParameter();

    // The name is read only when the bypass exists.
    if (session.expect (bypass != nullptr, "a bypass parameter"))
        session.expectEquals (bypass->getName (128), juce::String ("Bypass"), "bypass name");

    juce::StringArray controllerNames;

    // The prefix ends in a space, so only names of the "MIDI CC <a>|<b>" form are collected.
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (128).startsWith ("MIDI CC "))
            controllerNames.add (parameter->getName (128));

    // 16 groups of 130 each, 2080 names in all.
    session.expectEquals (controllerNames.size(), 16 * 130, "MIDI controller parameters");

    // Spot checks from the first name, 0|0, to the last, 15|129; contains compares whole names
    // exactly.
    for (const auto* name : { "MIDI CC 0|0", "MIDI CC 0|74", "MIDI CC 9|128", "MIDI CC 15|129" })
        session.expect (controllerNames.contains (name), "a parameter named " + juce::String (name));
}
