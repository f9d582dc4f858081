#include "PresetFiles.h"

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
