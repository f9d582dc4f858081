// A host saves the sound with its project and gets it back in a new instance: the same
// parameter values and the same preset name.

#include "HostAudio.h"
#include "HostCheck.h"

HOST_CHECK (projectStateRoundTrip)
{
    // The first instance starts from a default preset written for this check, so that the
    // project carries a preset name of its own; the second starts without any preset.
    const auto preset = defaultPresetFile();
    preset.getParentDirectory().createDirectory();
    preset.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Quorvelle><PARAM id=\"Decay\" value=\"0.125\"/>"
                            "<PresetName>Round &amp; Trip</PresetName></Quorvelle>");

    auto saved = session.createInstance (48000.0, 512);
    preset.deleteFile();

    if (saved == nullptr)
        return;

    session.expectEquals (presetNameOf (*saved), juce::String ("Round & Trip"), "the preset name the first instance starts with");

    const std::pair<const char*, float> changes[] = { { "Mode", 0.8f }, { "Tune", 0.3125f }, { "Delay Mix", 0.75f } };
    for (const auto& [name, value] : changes)
        if (auto* parameter = findParameter (*saved, name))
            parameter->setValueNotifyingHost (value);

    juce::MemoryBlock project;
    saved->getStateInformation (project);

    auto restored = session.createInstance (48000.0, 512);

    if (restored == nullptr)
        return;

    session.expectEquals (presetNameOf (*restored), juce::String ("-----"), "a new instance without presets");
    restored->setStateInformation (project.getData(), (int) project.getSize());

    session.expectEquals (presetNameOf (*restored), juce::String ("Round & Trip"), "the preset name after the restore");

    for (const auto& [name, value] : changes)
    {
        auto* parameter = findParameter (*restored, name);
        if (session.expect (parameter != nullptr, juce::String ("a parameter named ") + name))
            session.expect (std::abs (parameter->getValue() - value) < 1.0e-4f,
                            juce::String (name) + " restored to " + juce::String (value) + ", got " + juce::String (parameter->getValue()));
    }

    if (auto* decay = findParameter (*restored, "Decay"))
        session.expect (std::abs (decay->getValue() - 0.125f) < 1.0e-4f, "Decay restored from the preset the project was made with");
}
