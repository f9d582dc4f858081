#include "processor/FactoryLibrary.h"

#include "processor/PresetFiles.h"
#include "processor/StoredFiles.h"
#include "processor/StoredText.h"

namespace
{
    /** A version text is a few bytes; anything longer is not a record of ours. */
    constexpr std::size_t maxRecordBytes = 256;

    /** The names of the entries of kind directly inside folder, sorted ignoring case. */
    juce::StringArray sortedNames (const juce::File& folder, StoredFiles::EntryKind kind)
    {
        auto names = StoredFiles::listFolder (folder, kind);
        names.sort (true);
        return names;
    }

    /** A link counts even when it leads nowhere: it may be the user's, waiting for its target. */
    bool isTaken (const juce::File& place)
    {
        return place.exists() || place.isSymbolicLink();
    }

    bool copyPreset (const juce::File& source, const juce::File& target)
    {
        juce::MemoryBlock content;

        juce::Array<juce::File> madeFolders;

        return StoredFiles::read (source, StoredText::maxBytes, content)
               && StoredFiles::createFolders (target.getParentDirectory(), madeFolders)
               && StoredFiles::write (target, content.getData(), content.getSize());
    }

    juce::File findRecord()
    {
        return juce::File (getProductFolder()).getChildFile ("Presets").getChildFile (FactoryLibrary::recordName);
    }
}

const char* const FactoryLibrary::recordName = "Factory library.txt";

FactoryLibrary::Outcome FactoryLibrary::install (const juce::File& library, const MayReplace& mayReplace)
{
    Outcome outcome;

    for (const auto& category : sortedNames (library, StoredFiles::EntryKind::folders))
    {
        const auto categoryFolder = library.getChildFile (category);

        for (const auto& fileName : sortedNames (categoryFolder, StoredFiles::EntryKind::files))
        {
            if (! fileName.endsWithIgnoreCase (".xml"))
                continue;

            const auto source = categoryFolder.getChildFile (fileName);
            const auto name = fileName.dropLastCharacters (4);
            const auto label = category + "/" + name;
            const auto target = getPresetFile (category, name);

            // A user's file that appears between this look and the write below would be
            // replaced; the window is one file's copy long.
            if (target != juce::File() && isTaken (target) && ! (mayReplace && mayReplace (category, name)))
                outcome.kept.add (label);
            else if (target != juce::File() && copyPreset (source, target))
                outcome.installed.add (label);
            else
                outcome.failed.add (label);
        }
    }

    return outcome;
}

juce::File FactoryLibrary::findInstalled()
{
    // The module is Contents/<architecture>/<module file> inside the bundle.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getSiblingFile ("Resources")
        .getChildFile ("Presets");
}

void FactoryLibrary::deliverToUser (const juce::File& library, const juce::String& version)
{
    if (! library.isDirectory())
        return;

    const auto record = findRecord();
    juce::MemoryBlock recorded;

    if (StoredFiles::read (record, maxRecordBytes, recorded) && recorded.toString().trim() == version)
        return;

    if (install (library).failed.isEmpty())
        StoredFiles::write (record, version.toRawUTF8(), version.getNumBytesAsUTF8());
}
