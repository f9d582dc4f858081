// A damaged project (a bit flipped on the way to the disk, a file cut short) reaches the plug-in
// as it is: the host hands the stored bytes to the component's setState. Whatever the damage,
// the component refuses the state and keeps its own, or restores a state that holds, and the
// process never crashes. Built with the sanitizers, the same check shows that no byte outside
// the state is read.

#include "HostAudio.h"
#include "HostCheck.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <cmath>
#include <iostream>

namespace
{
    using namespace Steinberg;

    juce::MemoryBlock componentState (Vst::IComponent& component)
    {
        const IPtr<MemoryStream> stream (new MemoryStream(), false);

        if (component.getState (stream) != kResultOk)
            return {};

        return { stream->getData(), (size_t) stream->getSize() };
    }

    tresult setComponentState (Vst::IComponent& component, const juce::MemoryBlock& bytes)
    {
        const IPtr<MemoryStream> stream (new MemoryStream(), false);
        stream->setSize ((TSize) bytes.getSize());
        bytes.copyTo (stream->getData(), 0, bytes.getSize());
        return component.setState (stream);
    }

    /** True when every value the component's state holds lies in 0 to 1. Every child counts, as
        the framework reads a parameter's value from any child that names it, whatever its tag
        (a damaged tag may differ from "PARAM" in case only, which the framework's tag
        comparison would assert on). */
    bool holdsUsableValues (const juce::MemoryBlock& state)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

        if (xml == nullptr)
            return false;

        for (auto* child : xml->getChildIterator())
        {
            const auto value = child->getDoubleAttribute ("value", 0.5);

            if (! (value >= 0.0 && value <= 1.0))
                return false;
        }

        return true;
    }
}

HOST_CHECK (damagedProjectStateIsRefusedOrRestored)
{
    // A state as real projects hold it: the factory preset the plug-in opens on, then every
    // parameter moved.
    const auto preset = defaultPresetFile();
    preset.getParentDirectory().createDirectory();
    juce::File (QUORVELLE_PRESETS_DIR).getChildFile ("Kicks - Hard/Berlin Club Kick.xml").copyFileTo (preset);

    auto instance = session.createInstance (48000.0, 512);
    preset.deleteFile();

    if (instance == nullptr)
        return;

    session.expectEquals (presetNameOf (*instance), juce::String ("Berlin Club Kick"), "the preset the instance opens on");

    const auto& parameters = instance->getParameters();

    for (int index = 0; index < juce::jmin (51, parameters.size()); ++index)
        parameters[index]->setValueNotifyingHost ((float) ((index * 7) % 13) / 12.0f);

    // The host's own save hands the changes to the plug-in first.
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);

    auto* component = static_cast<Vst::IComponent*> (instance->getPlatformSpecificData());

    if (! session.expect (component != nullptr, "the instance's component"))
        return;

    const auto original = componentState (*component);

    if (! session.expect (original.getSize() > 100 && setComponentState (*component, original) == kResultTrue,
                          "the component's own state restores"))
        return;

    int refused = 0, restored = 0, failures = 0;

    /** Hands the component damaged bytes; it must refuse them and keep its state, or take them
        and hold a usable state afterwards (then the original goes back for the next case). */
    const auto tryDamaged = [&] (const juce::MemoryBlock& damaged, const juce::String& what) -> tresult
    {
        const auto result = setComponentState (*component, damaged);
        const auto after = componentState (*component);

        if (result != kResultTrue)
        {
            ++refused;

            if (after != original && failures++ < 10)
                session.expect (false, what + " was refused, yet the state changed");

            return result;
        }

        ++restored;

        if (! holdsUsableValues (after) && failures++ < 10)
            session.expect (false, what + " was restored into a state that does not hold");

        if (setComponentState (*component, original) != kResultTrue && failures++ < 10)
            session.expect (false, "the original state restores after " + what);

        return result;
    };

    for (size_t length = 0; length < original.getSize(); ++length)
        tryDamaged (juce::MemoryBlock (original.getData(), length), "the first " + juce::String ((int) length) + " bytes");

    // The length field of the framework's trailer: eight bytes before its closing 15-byte marker.
    const auto lengthField = original.getSize() - 15 - 8;

    for (size_t byte = 0; byte < original.getSize(); ++byte)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            auto damaged = original;
            static_cast<juce::uint8*> (damaged.getData())[byte] ^= (juce::uint8) (1 << bit);
            const auto what = "bit " + juce::String (bit) + " of byte " + juce::String ((int) byte) + " flipped";

            if (tryDamaged (damaged, what) == kResultTrue && byte >= lengthField && byte < lengthField + 8 && failures++ < 10)
                session.expect (false, what + ", in the trailer's length field, was taken");
        }
    }

    session.expect (failures == 0, juce::String (failures) + " damaged states mishandled");
    std::cout << "    " << refused << " damaged states refused, " << restored << " restored" << std::endl;
}
