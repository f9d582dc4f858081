#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

/**
    What the module's factory needs of the framework's VST3 client layer (FrameworkVst3Client.cpp),
    apart from the framework's own factory.
*/
namespace FrameworkVst3Client
{
    /** True for the class ID of the framework's audio processor component. */
    bool isComponentClass (Steinberg::FIDString classId);

    /** A new audio processor component for host (which may be null), with one reference held by
        the caller: the framework's own, except that its setState reads the host's stream once,
        refuses (kResultFalse) what is not framed as the framework frames a state (StateFraming),
        and hands the framework only the bytes it checked. */
    Steinberg::FUnknown* createComponent (Steinberg::Vst::IHostApplication* host);
}
