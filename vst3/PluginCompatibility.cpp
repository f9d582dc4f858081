/*
 * Implements a reference-counted object that answers a host's compatibility query with an empty
 * JSON array, after building and discarding a processor as a host would. queryInterface hands out
 * the interface or FUnknown, adding a reference each time, and release deletes the object when the
 * count reaches zero.
 */
#include "vst3/PluginCompatibility.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>

#include <cstring>

// The first two words are fixed; the last two come from the build's manufacturer and plug-in
// codes.
const Steinberg::TUID PluginCompatibility::classId =
    INLINE_UID (0xABCDEF01, 0xC0DEF00D, JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

Steinberg::tresult PLUGIN_API PluginCompatibility::queryInterface (const Steinberg::TUID queriedIid, void** object)
{
    if (object == nullptr)
        return Steinberg::kInvalidArgument;

    if (Steinberg::FUnknownPrivate::iidEqual (queriedIid, quorvelle::IPluginCompatibility::iid)
        || Steinberg::FUnknownPrivate::iidEqual (queriedIid, Steinberg::FUnknown_iid))
    {
        addRef();
        *object = static_cast<quorvelle::IPluginCompatibility*> (this);
        return Steinberg::kResultOk;
    }

    *object = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API PluginCompatibility::addRef()
{
    return ++referenceCount;
}

Steinberg::uint32 PLUGIN_API PluginCompatibility::release()
{
    const auto remaining = --referenceCount;

    if (remaining == 0)
        delete this;

    return remaining;
}

Steinberg::tresult PLUGIN_API PluginCompatibility::getCompatibilityJSON (Steinberg::IBStream* stream)
{
    if (stream == nullptr)
        return Steinberg::kInvalidArgument;

    {
        // A processor is the only place that could name the classes it replaces; this one names
        // none, but it is built exactly as for a host, with the framework initialised around it.
        const juce::ScopedJuceInitialiser_GUI frameworkInitialiser;
        // The processor is destroyed when the block closes, before the initialiser that was
        // declared ahead of it.
        const auto temporary = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_VST3);
    }

    char answer[] = "[]";
    const auto size = static_cast<Steinberg::int32> (std::strlen (answer));
    Steinberg::int32 written = 0;

    // A write that takes fewer bytes than the array's two is reported as failure rather than
    // success.
    if (stream->write (answer, size, &written) != Steinberg::kResultOk || written != size)
        return Steinberg::kResultFalse;

    return Steinberg::kResultOk;
}
