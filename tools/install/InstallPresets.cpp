// Installs the factory preset library into the current user's presets folder, the one the
// plug-in's own code names:
//
//   quorvelle_install_presets <library folder>
//
// A preset file that is already there is kept when the plug-in loads it; an empty file, or one
// the plug-in cannot load, is no user's preset and is replaced. Every file is written beside
// its place and renamed into it, so a full disk or a read-only folder leaves nothing partial,
// and one preset that cannot be installed does not stop the others. Prints a summary; the exit
// status is 1 when any preset could not be installed.
//
// Unlike the preset tool, this works in the real user's folders: the instance that judges the
// files already there is one the user could have opened.

#include "processor/FactoryLibrary.h"
#include "processor/PresetFiles.h"
#include "processor/QuorvelleAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: quorvelle_install_presets <library folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto library = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    if (! library.isDirectory())
    {
        std::cerr << "no preset library at " << library.getFullPathName() << "\n";
        return 1;
    }

    QuorvelleAudioProcessor judge;
    const auto outcome = FactoryLibrary::install (library, [&judge] (const juce::String& category, const juce::String& name)
                                                  { return ! judge.loadPreset (category, name); });

    for (const auto& preset : outcome.failed)
        std::cout << "could not install " << preset << "\n";

    std::cout << "Presets in " << juce::File (getProductFolder()).getChildFile ("Presets").getFullPathName() << ": "
              << outcome.installed.size() << " installed, " << outcome.kept.size() << " already there and kept";

    if (! outcome.failed.isEmpty())
        std::cout << ", " << outcome.failed.size() << " could not be installed";

    std::cout << std::endl;
    return outcome.failed.isEmpty() ? 0 : 1;
}
