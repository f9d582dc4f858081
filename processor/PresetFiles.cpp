#include "PresetFiles.h"

#include "processor/StoredFiles.h"

#include <map>

#if ! JUCE_WINDOWS
 #include <climits>
#endif

namespace
{
    const juce::String separator { juce::File::getSeparatorString() };

    juce::String getMakerFolder()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()
               + separator + "Brindle Fox Labs";
    }

    juce::String getPresetsFolder()
    {
        return getProductFolder() + separator + "Presets";
    }

    /** Windows opens a device for these names in any folder, whatever follows the first dot. */
    bool isWindowsDeviceName (const juce::String& text)
    {
        const auto stem = text.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
            return true;

        if (stem.length() != 4 || ! (stem.startsWith ("COM") || stem.startsWith ("LPT")))
            return false;

        // The superscript digits one to three count as well.
        const auto number = stem.getLastCharacter();
        return (number >= '1' && number <= '9') || number == 0xb9 || number == 0xb2 || number == 0xb3;
    }

    /** Why text cannot be one part of a preset's path on every system, or an empty text.
        fileName is the name it gives on disk (the text itself, or with ".xml"). */
    juce::String findNameProblem (const juce::String& text, const juce::String& fileName, const juce::String& subject)
    {
        if (text.isEmpty())
            return subject + " is empty.";

        if (text == "." || text == "..")
            return subject + " cannot be \".\" or \"..\".";

        const juce::String reserved ("<>:\"/\\|?*");

        for (auto character : text)
            if (character < 0x20 || (character >= 0x7f && character <= 0x9f) || reserved.containsChar (character))
                return subject + " cannot hold < > : \" / \\ | ? * or control characters.";

        if (text.endsWithChar ('.') || text.endsWithChar (' '))
            return subject + " cannot end with a dot or a space.";

        if (isWindowsDeviceName (text))
            return subject + " is a device name on Windows.";

        if (fileName.getNumBytesAsUTF8() > 255)
            return subject + " is too long.";

        return {};
    }

    /** True when a preset file, the temporary file written beside it and their folder fit this
        system's path limits. */
    bool pathsFit (const juce::String& folder, const juce::String& file, const juce::String& temporaryFile)
    {
       #if JUCE_WINDOWS
        // MAX_PATH, 260 UTF-16 units with the closing zero; a folder is created only when an
        // 8.3 name would still fit into it (248).
        const auto units = [] (const juce::String& path)
        {
            return juce::CharPointer_UTF16::getBytesRequiredFor (path.getCharPointer()) / 2;
        };

        return units (folder) <= 247 && units (file) <= 259 && units (temporaryFile) <= 259;
       #else
        juce::ignoreUnused (folder);
        return file.getNumBytesAsUTF8() < PATH_MAX && temporaryFile.getNumBytesAsUTF8() < PATH_MAX;
       #endif
    }

    const juce::String presetExtension { ".xml" };

    juce::String getCategoryFolder (const juce::String& category)
    {
        return getPresetsFolder() + separator + category;
    }

    /** The preset files of a category folder, by the name each is listed and loaded under. Of
        files whose extensions differ only in case, ".xml" itself wins, then the first name in
        code-point order, so that the choice never depends on the order the system lists. */
    std::map<juce::String, juce::String> findPresetFiles (const juce::String& category)
    {
        std::map<juce::String, juce::String> files;

        for (const auto& fileName : StoredFiles::listFolder (juce::File (getCategoryFolder (category)),
                                                             StoredFiles::EntryKind::files))
        {
            const auto extensionStart = fileName.length() - presetExtension.length();

            if (extensionStart < 0 || ! fileName.substring (extensionStart).equalsIgnoreCase (presetExtension))
                continue;

            const auto name = fileName.substring (0, extensionStart);

            if (! isUsablePresetPathPart (name))
                continue;

            auto [entry, isNew] = files.try_emplace (name, fileName);

            if (! isNew && entry->second != name + presetExtension
                && (fileName == name + presetExtension || fileName < entry->second))
                entry->second = fileName;
        }

        return files;
    }

    /** The entry of existing that differs from text only in case, or an empty text. */
    juce::String findCaseTwin (const juce::StringArray& existing, const juce::String& text)
    {
        for (const auto& entry : existing)
            if (entry != text && entry.equalsIgnoreCase (text))
                return entry;

        return {};
    }
}

juce::String getProductFolder()
{
    return getMakerFolder() + separator + "Quorvelle";
}

void ensurePresetFolders()
{
    juce::Array<juce::File> made;
    StoredFiles::createFolders (juce::File (getPresetsFolder()), made);
}

bool isUsablePresetPathPart (const juce::String& text)
{
    if (text == "." || text == "..")
        return false;

    for (auto character : text)
        if (character == '/' || character == '\\' || character < 0x20 || character == 0x7f)
            return false;

    return true;
}

juce::File getPresetFile (const juce::String& category, const juce::String& name)
{
    if (! isUsablePresetPathPart (category) || ! isUsablePresetPathPart (name))
        return {};

    const auto files = findPresetFiles (category);
    const auto found = files.find (name);

    return juce::File (getCategoryFolder (category) + separator
                       + (found != files.end() ? found->second : name + presetExtension));
}

juce::StringArray getPresetNames (const juce::String& category)
{
    juce::StringArray names;

    if (! isUsablePresetPathPart (category))
        return names;

    for (const auto& [name, fileName] : findPresetFiles (category))
        names.add (name);

    names.sort (true);
    return names;
}

juce::StringArray getPresetCategories()
{
    juce::StringArray categories;

    for (const auto& name : StoredFiles::listFolder (juce::File (getPresetsFolder()), StoredFiles::EntryKind::folders))
        if (isUsablePresetPathPart (name))
            categories.add (name);

    categories.sort (true);
    return categories;
}

juce::String findPresetSaveProblem (const juce::String& category, const juce::String& name)
{
    auto problem = findNameProblem (category, category, "The category's name");

    if (problem.isEmpty())
        problem = findNameProblem (name, name + ".xml", "The name");

    if (problem.isNotEmpty())
        return problem;

    if (const auto twin = findCaseTwin (getPresetCategories(), category); twin.isNotEmpty())
        return "The category's name differs only in case from \"" + twin + "\", which exists already.";

    if (const auto twin = findCaseTwin (getPresetNames (category), name); twin.isNotEmpty())
        return "The name differs only in case from \"" + twin + "\", which exists already.";

    const auto folder = getCategoryFolder (category);
    const auto temporaryFile = folder + separator + juce::String::repeatedString ("x", StoredFiles::temporaryNameLength);

    if (! pathsFit (folder, folder + separator + name + ".xml", temporaryFile))
        return "The preset's path would be too long for this system.";

    return {};
}
