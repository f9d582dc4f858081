/*
 * Reads the library table line by line into preset definitions. A base set starts from the
 * parameter defaults and is changed by base lines; each preset copies it and then applies its own
 * assignments. applyAssignments serves both kinds of line. The first problem ends the read,
 * leaving no presets and an error that carries its line number.
 */
#include "PresetTable.h"

#include "processor/PresetFiles.h"

namespace
{
    int parameterIndexOf (const juce::String& id)
    {
        // A linear, case-sensitive search of the parameter IDs; an unknown ID gives -1.
        for (int index = 0; index < numParameters; ++index)
            if (id == parameterIds[index])
                return index;

        return -1;
    }

    /** The normalised value of a mode letter: the start of its sixth of the range, where the
        mode dial puts it too. */
    float modeValueOf (juce::juce_wchar letter)
    {
        // A gives 0, C gives 0.4 and F gives 1.
        return (float) (letter - 'A') / 5.0f;
    }

    /** Applies "ID=value ..." to values; the first problem, or an empty text. */
    juce::String applyAssignments (const juce::String& text, std::array<float, numParameters>& values)
    {
        auto tokens = juce::StringArray::fromTokens (text, " \t", "");
        tokens.removeEmptyStrings();

        for (const auto& token : tokens)
        {
            const auto id = token.upToFirstOccurrenceOf ("=", false, false);
            const auto valueText = token.fromFirstOccurrenceOf ("=", false, false);
            const auto index = parameterIndexOf (id);

            // A token without '=' fails here as an unknown parameter, even when its text is a
            // known ID.
            if (! token.contains ("=") || index < 0)
                return "unknown parameter in \"" + token + "\"";

            // Only parameter index 0 takes a letter, and only a single letter from A to F; any
            // other text for it goes on to the number checks.
            if (index == 0 && valueText.length() == 1 && valueText[0] >= 'A' && valueText[0] <= 'F')
            {
                values[(size_t) index] = modeValueOf (valueText[0]);
                continue;
            }

            // Only digits and dots pass, so "-0.1" is reported as not a number rather than as out
            // of range. When a later token fails, earlier tokens stay written, and the caller
            // drops them along with the error.
            if (! valueText.containsOnly ("0123456789.") || valueText.isEmpty())
                return "not a number in \"" + token + "\"";

            const auto value = valueText.getFloatValue();

            if (value < 0.0f || value > 1.0f)
                return "value outside 0 to 1 in \"" + token + "\"";

            // A later token for the same ID overrides an earlier one.
            values[(size_t) index] = value;
        }

        return {};
    }
}

juce::StringArray PresetTable::categories() const
{
    juce::StringArray names;

    // The comparison is case-sensitive, and each category is kept at its first appearance.
    for (const auto& preset : presets)
        names.addIfNotAlreadyThere (preset.category);

    return names;
}

PresetTable parsePresetTable (const juce::String& text)
{
    PresetTable table;
    std::array<float, numParameters> base {};

    for (int index = 0; index < numParameters; ++index)
        base[(size_t) index] = (float) parameterDefaults[index];

    juce::String category;
    const auto lines = juce::StringArray::fromLines (text);

    for (int i = 0; i < lines.size(); ++i)
    {
        // Everything from the first '#' on is dropped, then the surrounding spaces.
        const auto line = lines[i].upToFirstOccurrenceOf ("#", false, false).trim();
        // Clears what was read so far and records the line number counted from 1; every caller
        // returns its result at once.
        const auto fail = [&] (const juce::String& problem)
        {
            table.presets.clear();
            table.error = "line " + juce::String (i + 1) + ": " + problem;
            return table;
        };

        if (line.isEmpty())
            continue;

        if (line.startsWithChar ('[') && line.endsWithChar (']'))
        {
            // "[ Toms ]" gives the category "Toms".
            category = line.substring (1, line.length() - 1).trim();
            continue;
        }

        const auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
        const auto assignments = line.fromFirstOccurrenceOf (":", false, false);

        if (! line.contains (":") || name.isEmpty())
            return fail ("expected \"Name: ID=value ...\"");

        // "base" is special only before the first category; inside a category it is an ordinary
        // preset name. Several base lines add up.
        if (name == "base" && category.isEmpty())
        {
            if (const auto problem = applyAssignments (assignments, base); problem.isNotEmpty())
                return fail (problem);

            continue;
        }

        if (category.isEmpty())
            return fail ("a preset before the first [Category]");

        // The plug-in's own rule for saving presets, so the library holds nothing a user could
        // not have saved.
        if (const auto problem = findPresetSaveProblem (category, name); problem.isNotEmpty())
            return fail (problem);

        // Names are compared exactly, so two names that differ only in case both pass this check.
        for (const auto& preset : table.presets)
            if (preset.category == category && preset.name == name)
                return fail ("\"" + name + "\" twice in \"" + category + "\"");

        // The copy of base is taken here. Because base lines count only before the first category,
        // every preset starts from the same values.
        PresetDefinition preset { category, name, base };

        if (const auto problem = applyAssignments (assignments, preset.values); problem.isNotEmpty())
            return fail (problem);

        table.presets.push_back (preset);
    }

    return table;
}
