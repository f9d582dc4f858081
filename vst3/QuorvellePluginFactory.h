#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/smartpointer.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <atomic>

/**
    The module's class factory: a thin layer over the framework's VST3 factory. It answers with the
    framework's factory information and its classes (the audio processor component and the edit
    controller, in the framework's order) and adds the plug-in compatibility class after them.
    The audio processor component it makes itself: the framework's, with a setState that checks
    the host's bytes before the framework reads them (FrameworkVst3Client::createComponent).
*/
class QuorvellePluginFactory final : public Steinberg::IPluginFactory3
{
public:
    /** Wraps the framework's factory, taking over the one reference that the caller holds to it;
        the wrapper itself starts with one reference held by the caller. */
    explicit QuorvellePluginFactory (Steinberg::IPluginFactory3* frameworkFactory);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queriedIid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    /** The framework's factory information. */
    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override;

    /** The framework's classes plus one. */
    Steinberg::int32 PLUGIN_API countClasses() override;

    /** Class information by index: the framework's classes first, then the compatibility class;
        kInvalidArgument for any other index or a null pointer. */
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;

    /** Creates an instance of the compatibility class and of the audio processor component itself
        and hands every other class ID to the framework's factory. */
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString classId, Steinberg::FIDString interfaceId,
                                                  void** object) override;

    /** Keeps the host's context for the components made here and passes it on to the framework's
        factory. */
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override;

private:
    ~QuorvellePluginFactory();

    Steinberg::IPluginFactory3* framework;
    Steinberg::IPtr<Steinberg::Vst::IHostApplication> host;
    std::atomic<Steinberg::uint32> referenceCount { 1 };
};
