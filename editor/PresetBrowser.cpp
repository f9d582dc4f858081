/*
 * Builds the preset menu from the category folders and their preset names, opens it through
 * DesktopAccess, and uses PresetMenuIds to turn the chosen id back into a save, a delete or a
 * load. Next and previous navigation walk the same name lists and wrap at both ends. The category
 * list taken when the menu opens is the one its result is decoded against, while the preset names
 * are read from disk again when the result arrives.
 */
#include "PresetBrowser.h"

#include "editor/DesktopAccess.h"
#include "editor/PresetMenuIds.h"
#include "processor/PresetFiles.h"
#include "processor/QuorvelleAudioProcessor.h"

namespace
{
    juce::PopupMenu createPresetMenu (const juce::StringArray& categories)
    {
        juce::PopupMenu menu;
        menu.addItem (PresetMenuIds::deletePreset, "Delete Preset");
        menu.addSeparator();

        for (int categoryIndex = 0; categoryIndex < categories.size(); ++categoryIndex)
        {
            const auto names = getPresetNames (categories[categoryIndex]);
            // Presets past the 999th are left out, because index 999 is the id of the category's
            // own "Save Preset" item.
            const auto numListed = juce::jmin (names.size(), PresetMenuIds::maxPresetsPerCategory);

            juce::PopupMenu subMenu;

            for (int presetIndex = 0; presetIndex < numListed; ++presetIndex)
                subMenu.addItem (PresetMenuIds::preset (categoryIndex, presetIndex), names[presetIndex]);

            // The framework adds no separator to an empty menu, so an empty category shows
            // "Save Preset" alone.
            subMenu.addSeparator();
            subMenu.addItem (PresetMenuIds::savePreset (categoryIndex), "Save Preset");
            menu.addSubMenu (categories[categoryIndex], subMenu);
        }

        return menu;
    }

    juce::String getAdjacentPresetName (const juce::String& category, const juce::String& currentName, int step)
    {
        const auto names = getPresetNames (category);

        if (names.isEmpty())
            return {};

        // The comparison is exact, so a name that differs only in case counts as not found.
        const auto index = names.indexOf (currentName, false);

        if (index < 0)
            return names[0];

        // Adding the size before the modulo keeps the index positive when stepping back from the
        // first name: with 4 names, index 0 and step -1 give (0 - 1 + 4) % 4 = 3, the last name.
        return names[(index + step + names.size()) % names.size()];
    }
}

juce::String getNextPresetName (const juce::String& category, const juce::String& currentName)
{
    return getAdjacentPresetName (category, currentName, 1);
}

juce::String getPreviousPresetName (const juce::String& category, const juce::String& currentName)
{
    return getAdjacentPresetName (category, currentName, -1);
}

void showPresetMenu (QuorvelleAudioProcessor& processor, juce::LookAndFeel& lookAndFeel,
                     PresetLoadCallback onLoad, PresetSaveCallback onSave, PresetDeleteCallback onDelete,
                     juce::Component& owner)
{
    const auto categories = getPresetCategories();
    auto menu = createPresetMenu (categories);
    menu.setLookAndFeel (&lookAndFeel);

    // categories is copied into the callback so the result is decoded against the list the menu
    // showed. The SafePointer becomes null once owner is deleted.
    DesktopAccess::get().showMenu (std::move (menu),
                                   [categories, &processor, onLoad = std::move (onLoad),
                                    onSave = std::move (onSave), onDelete = std::move (onDelete),
                                    safeOwner = juce::Component::SafePointer<juce::Component> (&owner)] (int result)
                                   {
                                       if (safeOwner == nullptr)
                                           return;

                                       handlePresetMenuResult (result, categories, processor, onLoad, onSave, onDelete);
                                   });
}

void handlePresetMenuResult (int result, const juce::StringArray& categories,
                             QuorvelleAudioProcessor& processor, const PresetLoadCallback& onLoad,
                             const PresetSaveCallback& onSave, const PresetDeleteCallback& onDelete)
{
    if (result == 0)
        return;

    // This is worked out before the kind of item is known. For "Delete Preset" (id 1) the index is
    // (1 - 100000) / 1000 = -99, and a StringArray gives an empty string for an index out of
    // range.
    const auto category = categories[PresetMenuIds::categoryIndexOf (result)];

    // For example, the "Save Preset" item of category 2 is 100999 + 2000 = 102999, whose remainder
    // by 1000 is 999. Id 1 leaves 1, so it falls through to the delete check.
    if (PresetMenuIds::isSavePreset (result))
    {
        onSave (category);
        return;
    }

    if (result == PresetMenuIds::deletePreset)
    {
        onDelete();
        return;
    }

    // Any other small nonzero id is ignored.
    if (! PresetMenuIds::isCategoryItem (result))
        return;

    // The list is read again: files may have come or gone since the menu was built.
    const auto name = getPresetNames (category)[PresetMenuIds::presetIndexOf (result)];
    processor.loadPreset (category, name);
    onLoad (category, name);
}
