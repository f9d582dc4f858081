#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

/**
    A VST3 module loaded the way a host loads it: the platform's module entry (InitDll on
    Windows, ModuleEntry on Linux) after loading, the module exit before unloading.
*/
class LoadedModule
{
public:
    /** Loads the module binary at path (on Windows the DLL inside the bundle, on Linux the .so). */
    explicit LoadedModule (const std::string& path);
    ~LoadedModule();

    LoadedModule (const LoadedModule&) = delete;
    LoadedModule& operator= (const LoadedModule&) = delete;

    /** True once the module is loaded and its entry function has succeeded. */
    bool isOpen() const { return entered; }

    /** A new reference to the module's factory, or null. The caller releases it. */
    Steinberg::IPluginFactory* getFactory() const;

    /** True when the module exports a function of this name. */
    bool exports (const char* name) const;

private:
    void* findFunction (const char* name) const;

    void* handle = nullptr;
    bool entered = false;
};
