// What a host reads from the module's factory and its scan: names, vendor, version, category,
// class IDs and the bus layout.

#include "HostCheck.h"

#include <pluginterfaces/base/ipluginbase.h>

namespace
{
    const juce::String productName = "Quorvelle";
    const juce::String vendor = "Brindle Fox Labs";
    const juce::String version = "1.0.4";
    const juce::String subCategories = "Instrument|Drum";

    juce::File moduleBinary (const juce::File& bundle)
    {
        // A Windows host is handed the DLL inside the bundle, which the framework's hosting loads.
        if (bundle.existsAsFile())
            return bundle;

       #if JUCE_WINDOWS
        return bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
       #elif JUCE_MAC
        return bundle.getChildFile ("Contents/MacOS").getChildFile (bundle.getFileNameWithoutExtension());
       #else
        return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
       #endif
    }

    /** The module's own factory, reached the way a host reaches it, for the values that the
        framework's scan does not pass on (class IDs, flags, factory information). */
    class ModuleFactory
    {
    public:
        explicit ModuleFactory (const juce::File& bundle)
        {
            if (! library.open (moduleBinary (bundle).getFullPathName()))
                return;

           #if JUCE_LINUX || JUCE_BSD
            if (auto* entry = reinterpret_cast<bool (*) (void*)> (library.getFunction ("ModuleEntry")))
                entered = entry (library.getNativeHandle());
           #elif JUCE_WINDOWS
            if (auto* entry = reinterpret_cast<bool (*)()> (library.getFunction ("InitDll")))
                entered = entry();
           #endif

            if (auto* getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (library.getFunction ("GetPluginFactory")))
                factory = getFactory();

            if (factory != nullptr)
                factory->queryInterface (Steinberg::IPluginFactory2::iid, reinterpret_cast<void**> (&factory2));
        }

        ~ModuleFactory()
        {
            if (factory2 != nullptr)
                factory2->release();

            if (factory != nullptr)
                factory->release();

           #if JUCE_LINUX || JUCE_BSD
            if (entered)
                if (auto* exit = reinterpret_cast<bool (*)()> (library.getFunction ("ModuleExit")))
                    exit();
           #elif JUCE_WINDOWS
            if (entered)
                if (auto* exit = reinterpret_cast<bool (*)()> (library.getFunction ("ExitDll")))
                    exit();
           #endif
        }

        juce::DynamicLibrary library;
        bool entered = false;
        Steinberg::IPluginFactory* factory = nullptr;
        Steinberg::IPluginFactory2* factory2 = nullptr;
    };

    /** A class ID as its four 32-bit words in hexadecimal, the form hosts print. */
    juce::String classIdText (const Steinberg::TUID id)
    {
        const auto byte = [&id] (int i) { return (juce::uint32) (juce::uint8) id[i]; };
        juce::uint32 words[4];

       #if COM_COMPATIBLE
        words[0] = byte (0) | byte (1) << 8 | byte (2) << 16 | byte (3) << 24;
        words[1] = byte (5) << 24 | byte (4) << 16 | byte (7) << 8 | byte (6);
       #else
        words[0] = byte (0) << 24 | byte (1) << 16 | byte (2) << 8 | byte (3);
        words[1] = byte (4) << 24 | byte (5) << 16 | byte (6) << 8 | byte (7);
       #endif
        words[2] = byte (8) << 24 | byte (9) << 16 | byte (10) << 8 | byte (11);
        words[3] = byte (12) << 24 | byte (13) << 16 | byte (14) << 8 | byte (15);

        juce::String text;

        for (auto word : words)
            text << juce::String::toHexString ((juce::int64) word).paddedLeft ('0', 8).toUpperCase();

        return text;
    }
}

HOST_CHECK (factoryInformation)
{
    ModuleFactory module (session.bundle);

    if (! session.expect (module.factory != nullptr, "the module exports GetPluginFactory"))
        return;

    Steinberg::PFactoryInfo info;

    if (! session.expect (module.factory->getFactoryInfo (&info) == Steinberg::kResultOk, "factory information"))
        return;

    session.expectEquals (juce::String (info.vendor), vendor, "vendor");
    session.expectEquals (juce::String (info.url), juce::String ("https://brindlefoxlabs.example"), "url");
    session.expectEquals (juce::String (info.email), juce::String(), "e-mail");
    session.expectEquals ((int) info.flags, (int) Steinberg::PFactoryInfo::kUnicode, "factory flags");
}

HOST_CHECK (factoryClasses)
{
    ModuleFactory module (session.bundle);

    if (! session.expect (module.factory2 != nullptr, "the factory offers extended class information"))
        return;

    struct ExpectedClass
    {
        const char* category;
        const char* classId;
        const char* subCategories;
        int flags;
    };

    // The framework publishes the processor component and the edit controller, in this order; the
    // module's own factory adds the plug-in compatibility class after them.
    const ExpectedClass expected[] = {
        { "Audio Module Class", "ABCDEF019182FAEB427266785176726C", "Instrument|Drum", 2 },
        { "Component Controller Class", "ABCDEF011234ABCD427266785176726C", "Instrument|Drum", 2 },
        { "Plugin Compatibility Class", "ABCDEF01C0DEF00D427266785176726C", "", 0 },
    };

    session.expectEquals ((int) module.factory2->countClasses(), (int) std::size (expected), "number of classes");

    for (int index = 0; index < (int) std::size (expected); ++index)
    {
        Steinberg::PClassInfo2 info;

        if (! session.expect (module.factory2->getClassInfo2 (index, &info) == Steinberg::kResultOk, "class " + juce::String (index)))
            continue;

        const auto prefix = "class " + juce::String (index) + " ";
        session.expectEquals (juce::String (info.category), juce::String (expected[index].category), prefix + "category");
        session.expectEquals (classIdText (info.cid), juce::String (expected[index].classId), prefix + "ID");
        session.expectEquals (juce::String (info.name), productName, prefix + "name");
        session.expectEquals (juce::String (info.vendor), vendor, prefix + "vendor");
        session.expectEquals (juce::String (info.version), version, prefix + "version");
        session.expectEquals (juce::String (info.subCategories), juce::String (expected[index].subCategories), prefix + "sub-categories");
        session.expectEquals ((int) info.classFlags, expected[index].flags, prefix + "flags");
        session.expectEquals ((int) info.cardinality, (int) Steinberg::PClassInfo::kManyInstances, prefix + "cardinality");
    }
}

HOST_CHECK (scannedDescription)
{
    const auto& description = session.getDescription();

    session.expectEquals (description.name, productName, "name");
    session.expectEquals (description.manufacturerName, vendor, "vendor");
    session.expectEquals (description.version, version, "version");
    session.expectEquals (description.category, subCategories, "category");
    session.expectEquals (description.pluginFormatName, juce::String ("VST3"), "format");
    session.expect (description.isInstrument, "listed as an instrument");
    session.expectEquals (description.numInputChannels, 0, "audio inputs");
    session.expectEquals (description.numOutputChannels, 2, "audio outputs");
}

HOST_CHECK (busLayout)
{
    auto instance = session.createInstance (48000.0, 512);

    if (instance == nullptr)
        return;

    session.expectEquals (instance->getName(), productName, "instance name");
    session.expectEquals (instance->getBusCount (true), 0, "input buses");

    if (session.expectEquals (instance->getBusCount (false), 1, "output buses"))
    {
        const auto* output = instance->getBus (false, 0);
        session.expectEquals (output->getName(), juce::String ("Output"), "output bus name");
        session.expect (output->getCurrentLayout() == juce::AudioChannelSet::stereo(), "a stereo output");
        session.expect (output->isEnabled(), "the output bus enabled");
    }

    session.expect (instance->acceptsMidi(), "a MIDI input");
    session.expect (! instance->producesMidi(), "no MIDI output");
}
