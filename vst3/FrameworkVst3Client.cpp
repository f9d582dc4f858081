/*
    The framework's VST3 client layer (component, edit controller, editor view and their factory),
    compiled here instead of through the framework's own translation unit so that its factory
    entry point becomes an internal function: the module's exported GetPluginFactory is ours
    (QuorvellePluginFactory.cpp), which serves the framework's classes and adds its own.

    The entry point is renamed, and the SDK's export attribute is emptied for this translation unit
    only, so that neither the ELF symbol table nor the PE export directory shows a second factory.
    InitDll/ExitDll (Windows) and ModuleEntry/ModuleExit (Linux) stay the framework's.

    The framework's component class is only defined here, so the component that checks a host's
    state before the framework reads it is made here too.
*/
#include <pluginterfaces/base/fplatform.h>

#undef SMTG_EXPORT_SYMBOL
#define SMTG_EXPORT_SYMBOL
#define GetPluginFactory quorvelleFrameworkPluginFactory

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp>

#include "vst3/FrameworkVst3Client.h"
#include "vst3/StateFraming.h"

namespace
{
    /** The framework's component, whose setState parses only a state framed as the framework
        frames one: its own reader trusts the sizes in the framing and reads outside the block
        where they are damaged. */
    class CheckedStateComponent final : public juce::JuceVST3Component
    {
    public:
        using JuceVST3Component::JuceVST3Component;

        Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override
        {
            if (state == nullptr)
                return Steinberg::kInvalidArgument;

            juce::MemoryBlock bytes;

            if (! readWholeStream (*state, bytes) || ! StateFraming::isWellFormed (bytes.getData(), bytes.getSize()))
                return Steinberg::kResultFalse;

            // The framework reads the very bytes that were checked, not the host's stream again.
            const Steinberg::IPtr<Steinberg::MemoryStream> checked (new Steinberg::MemoryStream (bytes.getData(), (Steinberg::TSize) bytes.getSize()),
                                                                     false);
            return JuceVST3Component::setState (checked);
        }

    private:
        /** The framework's own bound for a host's state stream. */
        static constexpr std::size_t maxStateBytes = 100 * 1024 * 1024;

        /** Reads the stream from its start to its end, as the framework does when a host's stream
            does not tell its size (some hosts tell a wrong one). False when the stream cannot go
            back to its start, fails at once or is larger than the framework would read. */
        static bool readWholeStream (Steinberg::IBStream& stream, juce::MemoryBlock& bytes)
        {
            if (stream.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr) != Steinberg::kResultTrue)
                return false;

            char buffer[4096];

            for (;;)
            {
                Steinberg::int32 numRead = 0;
                const auto result = stream.read (buffer, (Steinberg::int32) sizeof (buffer), &numRead);

                if (numRead < 0 || numRead > (Steinberg::int32) sizeof (buffer) || bytes.getSize() + (std::size_t) numRead > maxStateBytes)
                    return false;

                // Some hosts report the end with a failure alongside the last bytes.
                bytes.append (buffer, (std::size_t) numRead);

                if (numRead == 0 || result != Steinberg::kResultTrue)
                    return bytes.getSize() > 0;
            }
        }
    };
}

bool FrameworkVst3Client::isComponentClass (Steinberg::FIDString classId)
{
    Steinberg::TUID componentClass;
    juce::JuceVST3Component::iid.toTUID (componentClass);
    return classId != nullptr && std::memcmp (classId, componentClass, sizeof (Steinberg::TUID)) == 0;
}

Steinberg::FUnknown* FrameworkVst3Client::createComponent (Steinberg::Vst::IHostApplication* host)
{
    // What the framework's factory holds around every instance it makes.
    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

   #if JUCE_LINUX || JUCE_BSD
    const juce::SharedResourcePointer<juce::MessageThread> messageThread;
   #endif

    return static_cast<Steinberg::Vst::IAudioProcessor*> (new CheckedStateComponent (host));
}
