/*
 * Loads a VST3 module binary with the platform loader and runs its entry function, recording
 * whether it succeeded. Before unloading, the destructor runs the exit function, but only after a
 * successful entry. Every symbol lookup goes through findFunction, which returns null while
 * nothing is loaded, so exports and getFactory just report absence for a module that failed to
 * load.
 */
#include "LoadedModule.h"

#if defined(_WIN32)
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace
{
using FactoryFunction = Steinberg::IPluginFactory* (PLUGIN_API*) ();
}

LoadedModule::LoadedModule (const std::string& path)
{
#if defined(_WIN32)
    handle = reinterpret_cast<void*> (LoadLibraryA (path.c_str()));

    if (auto* init = reinterpret_cast<bool (*) ()> (findFunction ("InitDll")))
        entered = init();
#else
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here instead of
    // at a later call. RTLD_LOCAL keeps the module's symbols out of the global namespace.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

    if (auto* entry = reinterpret_cast<bool (*) (void*)> (findFunction ("ModuleEntry")))
        entered = entry (handle);
#endif
}

LoadedModule::~LoadedModule()
{
    if (handle == nullptr)
        return;

#if defined(_WIN32)
    // The exit function runs only when entry succeeded. A module whose entry failed is still freed
    // below.
    if (auto* exitDll = reinterpret_cast<bool (*) ()> (findFunction ("ExitDll")); entered && exitDll != nullptr)
        exitDll();

    FreeLibrary (reinterpret_cast<HMODULE> (handle));
#else
    if (auto* exitModule = reinterpret_cast<bool (*) ()> (findFunction ("ModuleExit")); entered && exitModule != nullptr)
        exitModule();

    dlclose (handle);
#endif
}

void* LoadedModule::findFunction (const char* name) const
{
    if (handle == nullptr)
        return nullptr;

#if defined(_WIN32)
    return reinterpret_cast<void*> (GetProcAddress (reinterpret_cast<HMODULE> (handle), name));
#else
    return dlsym (handle, name);
#endif
}

bool LoadedModule::exports (const char* name) const
{
    return findFunction (name) != nullptr;
}

Steinberg::IPluginFactory* LoadedModule::getFactory() const
{
    if (auto* getPluginFactory = reinterpret_cast<FactoryFunction> (findFunction ("GetPluginFactory")))
        return getPluginFactory();

    return nullptr;
}
