#pragma once

#include "vst3/IPluginCompatibility.h"

#include <atomic>

/**
    The object behind the factory's plug-in compatibility class. Asked for its data, it builds a
    temporary processor the way the framework builds one for a host, deletes it again and answers
    that Quorvelle replaces no older classes: an empty JSON array.
*/
class PluginCompatibility final : public quorvelle::IPluginCompatibility
{
public:
    /** The class ID: ABCDEF01 C0DEF00D, then the manufacturer code 'Brfx' and the plug-in code
        'Qvrl', in the platform's byte order like every class ID of the module. */
    static const Steinberg::TUID classId;

    /** Creates the object with one reference held by the caller. */
    PluginCompatibility() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    /** Builds and deletes a temporary processor, then writes "[]" into the stream. Returns
        kInvalidArgument without a stream, kResultFalse when the stream takes fewer bytes. */
    Steinberg::tresult PLUGIN_API getCompatibilityJSON (Steinberg::IBStream* stream) override;

private:
    ~PluginCompatibility() = default;

    std::atomic<Steinberg::uint32> referenceCount { 1 };
};
