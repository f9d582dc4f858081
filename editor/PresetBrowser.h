#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QuorvelleAudioProcessor;

/** Told the category and name of a preset chosen in the preset menu, after the load was tried. */
using PresetLoadCallback = std::function<void (const juce::String& category, const juce::String& name)>;

/** Told the category whose "Save Preset" item was chosen. */
using PresetSaveCallback = std::function<void (const juce::String& category)>;

/** Told that "Delete Preset" was chosen. */
using PresetDeleteCallback = std::function<void()>;

/** The preset after currentName in the category, wrapping to the first; the first preset when
    currentName (compared exactly) is not in the category; empty for an empty category. */
juce::String getNextPresetName (const juce::String& category, const juce::String& currentName);

/** The preset before currentName in the category, wrapping to the last; the first preset when
    currentName is not in the category; empty for an empty category. */
juce::String getPreviousPresetName (const juce::String& category, const juce::String& currentName);

/** Builds the preset menu from the folders on disk and opens it at the mouse position: "Delete
    Preset", a separator, then one sub-menu per category with its presets (at most the first
    999) and "Save Preset". The result is decoded by handlePresetMenuResult with the category
    list of this moment.

    The menu outlives nothing: once owner has been deleted (the host closed the editor while the
    menu was open) its result does nothing at all, neither a load nor a callback. The processor
    must outlive owner.
*/
void showPresetMenu (QuorvelleAudioProcessor& processor, juce::LookAndFeel& lookAndFeel,
                     PresetLoadCallback onLoad, PresetSaveCallback onSave, PresetDeleteCallback onDelete,
                     juce::Component& owner);

/** Acts on a preset menu result: 0 does nothing; a "Save Preset" item calls onSave with its
    category; "Delete Preset" calls onDelete; a preset item loads the preset now standing at its
    index in its category (nothing when there is none) and then calls onLoad either way.
    categories is the list the menu was built from. */
void handlePresetMenuResult (int result, const juce::StringArray& categories,
                             QuorvelleAudioProcessor& processor, const PresetLoadCallback& onLoad,
                             const PresetSaveCallback& onSave, const PresetDeleteCallback& onDelete);
