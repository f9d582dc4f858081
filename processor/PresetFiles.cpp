#include "PresetFiles.h"

#include "processor/StoredFiles.h"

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

    void createFolderWhereNothingExists (const juce::String& path)
    {
        const juce::File folder (path);

        if (! folder.exists())
            folder.createDirectory();
    }
}

juce::String getProductFolder()
{
    return getMakerFolder() + separator + "Quorvelle";
}

void ensurePresetFolders()
{
    createFolderWhereNothingExists (getMakerFolder());
    createFolderWhereNothingExists (getProductFolder());
    createFolderWhereNothingExists (getPresetsFolder());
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

    return juce::File (getPresetsFolder() + separator + category + separator + name + ".xml");
}

juce::StringArray getPresetNames (const juce::String& category)
{
    juce::StringArray names;

    if (! isUsablePresetPathPart (category))
        return names;

    const juce::File folder (getPresetsFolder() + separator + category);

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.xml",
                                                   juce::File::FollowSymlinks::yes))
        names.add (file.getFileNameWithoutExtension());

    names.sort (true);
    return names;
}

juce::StringArray getPresetCategories()
{
    juce::StringArray categories;
    const juce::File folder (getPresetsFolder());

    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false, "*",
                                                    juce::File::FollowSymlinks::yes))
        categories.add (child.getFileName());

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

    const auto folder = getPresetsFolder() + separator + category;
    const auto temporaryFile = folder + separator + juce::String::repeatedString ("x", StoredFiles::temporaryNameLength);

    if (! pathsFit (folder, folder + separator + name + ".xml", temporaryFile))
        return "The preset's path would be too long for this system.";

    return {};
}
