#pragma once

#include "engine/ParameterModel.h"

#include <array>
#include <vector>

/** One preset of the factory library: where it lives and all 51 normalised parameter values. */
struct PresetDefinition
{
    juce::String category;
    juce::String name;
    std::array<float, numParameters> values {};
};

/** The factory library as its table describes it, or the first error in the table. */
struct PresetTable
{
    std::vector<PresetDefinition> presets;
    juce::String error; ///< empty when the table was read completely

    /** The categories in the order the table first names them. */
    juce::StringArray categories() const;
};

/** Reads the library table.

    The table is text, one statement a line; '#' starts a comment. "[Category]" opens a category,
    "Name: ID=value ID=value ..." defines a preset in it, and "base: ID=value ..." (before the
    first category) gives the values every preset starts from, over the parameters' defaults.
    Values are normalised (0 to 1); Mode also takes the letters A to F. A value given for an
    unknown parameter, a value outside 0 to 1, a preset outside a category, a name used twice in
    one category or a category and name that the plug-in would refuse to save a preset under
    (findPresetSaveProblem) is an error, reported with its line number.
*/
PresetTable parsePresetTable (const juce::String& text);
