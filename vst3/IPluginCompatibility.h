#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>

namespace quorvelle
{

/**
    The VST3 interface of a plug-in compatibility class (category "Plugin Compatibility Class",
    introduced with VST 3.7.5). The SDK that the framework ships predates it, so it is declared
    here from its published description: one method after FUnknown's three.
*/
class IPluginCompatibility : public Steinberg::FUnknown
{
public:
    /** Writes UTF-8 JSON into the stream: an array with one object per class of the factory that
        replaces older classes ({ "New": class ID, "Old": [class IDs] }). */
    virtual Steinberg::tresult PLUGIN_API getCompatibilityJSON (Steinberg::IBStream* stream) = 0;

    /** The interface ID, 4AFD4B6A-35D7C240-A5C31414-FB7D15E6, in the platform's byte order. */
    static constexpr Steinberg::TUID iid = INLINE_UID (0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

protected:
    ~IPluginCompatibility() = default;
};

} // namespace quorvelle
