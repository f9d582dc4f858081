// After the factory library has been installed into the user's folder, a new instance opens on
// the default preset with that file's values, and it plays. Run on request, with --keep-home, by
// the install tests, which install into a temporary user folder first.

#include "HostAudio.h"
#include "HostCheck.h"

HOST_CHECK_ON_REQUEST (opensOnInstalledDefaultPreset)
{
    const auto file = defaultPresetFile();
    const auto xml = juce::parseXML (file);

    if (! session.expect (xml != nullptr, "the installed default preset " + file.getFullPathName()))
        return;

    auto instance = session.createInstance (48000.0, 512);

    if (instance == nullptr)
        return;

    session.expectEquals (presetNameOf (*instance), juce::String ("Berlin Club Kick"), "the preset a new instance opens on");

    // Parameters whose ID is also their display name, as the host lists them.
    int compared = 0;

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
    {
        if (auto* parameter = findParameter (*instance, param->getStringAttribute ("id")))
        {
            const auto expected = (float) param->getDoubleAttribute ("value");
            session.expect (std::abs (parameter->getValue() - expected) < 1.0e-4f,
                            parameter->getName (64) + " is " + juce::String (expected) + " as in the file, got "
                                + juce::String (parameter->getValue()));
            ++compared;
        }
    }

    session.expect (compared >= 5, "at least five parameters compared with the file, compared " + juce::String (compared));

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    const auto peak = peakLevel (renderAudio (*instance, 512, 24000, note));
    session.expect (peak > 0.05f && peak <= 1.0f, "the default preset plays a note, peak " + juce::String (peak));
}
