#pragma once

#include <juce_core/juce_core.h>

/** The folder that holds "Presets" and "Settings.json": the user's application-data folder,
    then "Brindle Fox Labs", then "Quorvelle". Nothing is created or tested.
*/
juce::String getProductFolder();

/** Creates the maker, product and presets folders where nothing exists at their paths (a link
    that leads nowhere counts as something, and stays). */
void ensurePresetFolders();

/** The names of the presets in one category folder, sorted ignoring case: exactly the names
    that loadPreset and getPresetFile find a file for. A preset is a regular file (or a link to
    one) directly inside the folder whose name ends with ".xml" in any case; its name is the rest.
    Files whose names the system cannot give as text, and names no preset path can be formed from
    (isUsablePresetPathPart), are left out; where two files differ only in the case of their
    extension, the name is listed once. A missing folder, or a category that could reach outside
    the presets folder, gives an empty list.
*/
juce::StringArray getPresetNames (const juce::String& category);

/** The category folder names inside the presets folder (folders, or links to them), sorted
    ignoring case, by the same rule as getPresetNames: only names that can address a category. */
juce::StringArray getPresetCategories();

/** True when a category or preset name can address something inside the presets folder only.

    Names come from the save dialog and from the "PresetName" stored inside preset files and host
    projects, so they are outside input: ".", "..", a path separator of either kind or a control
    character would let them reach other files, and such a name addresses no file at all. The
    empty text is allowed (an empty category is the presets folder itself).
*/
bool isUsablePresetPathPart (const juce::String& text);

/** The preset file of a category and name, or an empty File when either part is not usable.

    The file is the one getPresetNames lists under name: name + ".xml" where that exists, else a
    file whose extension differs from ".xml" only in case (the first in code-point order), else
    the path name + ".xml", where a new preset goes.
*/
juce::File getPresetFile (const juce::String& category, const juce::String& name);

/** Why a preset cannot be saved under category and name, as one line for the user, or an empty
    text when it can.

    One rule on every system, so that a presets folder copied between systems keeps working: a
    category or name is refused when it is empty, "." or "..", holds one of < > : " / \ | ? * or
    a control character, ends with a dot or a space, is a Windows device name (CON, PRN, AUX,
    NUL, COM1 to COM9, LPT1 to LPT9, with or without an extension), or makes a file or folder
    name longer than 255 bytes of UTF-8. On top of that the whole path, and that of the
    temporary file written beside the preset, must fit this system's limit, and neither part
    may differ only in case from an existing category or from a preset of the category: on a
    system that ignores case the save would overwrite that one, on another it would make a
    second that a presets folder copied to the first could not hold.

    The rule is for writing only: files that exist already list and load by getPresetNames's
    rule, whatever else their names hold.
*/
juce::String findPresetSaveProblem (const juce::String& category, const juce::String& name);
