/*
    The framework's VST3 client layer (component, edit controller, editor view and their factory),
    compiled here instead of through the framework's own translation unit so that its factory
    entry point becomes an internal function: the module's exported GetPluginFactory is ours
    (QuorvellePluginFactory.cpp), which serves the framework's classes and adds its own.

    The entry point is renamed, and the SDK's export attribute is emptied for this translation unit
    only, so that neither the ELF symbol table nor the PE export directory shows a second factory.
    InitDll/ExitDll (Windows) and ModuleEntry/ModuleExit (Linux) stay the framework's.
*/
#include <pluginterfaces/base/fplatform.h>

#undef SMTG_EXPORT_SYMBOL
#define SMTG_EXPORT_SYMBOL
#define GetPluginFactory quorvelleFrameworkPluginFactory

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp>
