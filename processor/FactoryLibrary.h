#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    The factory preset library as an installation ships it (a folder of <category>/<name>.xml
    files) and its way into a user's presets folder.

    An installer for the whole machine cannot know every user's folder, so it puts the library
    inside the plug-in's bundle and each user's instances bring it over (deliverToUser).
*/
namespace FactoryLibrary
{
    /** What install did, preset by preset, each named "<category>/<name>". */
    struct Outcome
    {
        juce::StringArray installed, kept, failed;
    };

    /** Asked about a factory preset whose place in the user's folder is taken: true when what
        is there may be replaced. */
    using MayReplace = std::function<bool (const juce::String& category, const juce::String& name)>;

    /** Copies each preset of library into the user's presets folder, creating its category
        folder, where nothing is at its place yet, or where mayReplace (when given) allows.

        Each file is written with the processor's safe write, so an interrupted or failed copy
        (a full disk, a read-only folder) leaves no partial file, and one failure does not stop
        the others. Categories and presets go in the order of their names.
    */
    Outcome install (const juce::File& library, const MayReplace& mayReplace = {});

    /** The library installed inside the bundle of the module that runs this code:
        Contents/Resources/Presets. It need not exist. */
    juce::File findInstalled();

    /** Brings library, the one of the given version, into the current user's presets folder:
        every factory preset missing there is copied, none replaced, once for each version.

        A record beside the user's presets keeps the version last delivered completely, so a
        factory preset the user deleted stays deleted until a different library is installed,
        and deleting the whole presets folder brings the library back. A delivery that could
        not copy everything is not recorded and is tried again by the next instance. Nothing
        happens when library is not a folder.
    */
    void deliverToUser (const juce::File& library, const juce::String& version);

    /** The record's file name, inside the presets folder. */
    extern const char* const recordName;
}
