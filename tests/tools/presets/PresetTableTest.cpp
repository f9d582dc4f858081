// The library table: how a preset's values come about, and which lines it refuses.

#include "PresetTable.h"

#include <gtest/gtest.h>

namespace
{
    // Positions in a preset's values array of the four parameters these tests check.
    constexpr int mode = 0, tune = 1, decay = 2, arpActive = 35;
}

TEST (PresetTable, APresetStartsFromTheDefaultsThenTheBaseLineThenItsOwnValues)
{
    // Three layers are traced here: Deep One's Tune of 0.125 overrides the base line's 0.25, Plain
    // names no values and keeps the base's 0.25, and Decay, set by neither, comes from
    // parameterDefaults.
    const auto table = parsePresetTable ("# a comment\n"
                                         "base: ArpActive=0 Tune=0.25\n"
                                         "[Kicks]\n"
                                         "Deep One: Tune=0.125 Mode=D   # the rest is a comment\n"
                                         "Plain:\n");
    ASSERT_TRUE (table.error.isEmpty()) << table.error;
    ASSERT_EQ (table.presets.size(), 2u);

    const auto& deep = table.presets[0];
    EXPECT_EQ (deep.category, "Kicks");
    EXPECT_EQ (deep.name, "Deep One");
    EXPECT_FLOAT_EQ (deep.values[tune], 0.125f);
    // With six modes spread over 0 to 1, D as the fourth sits at 3/5 = 0.6.
    EXPECT_FLOAT_EQ (deep.values[mode], 0.6f) << "D is the fourth of the six modes";
    EXPECT_FLOAT_EQ (deep.values[arpActive], 0.0f);
    EXPECT_FLOAT_EQ (deep.values[decay], (float) parameterDefaults[decay]);

    EXPECT_FLOAT_EQ (table.presets[1].values[tune], 0.25f);
    // Two presets in one category still give a single category name.
    EXPECT_EQ (table.categories(), juce::StringArray ("Kicks"));
}

TEST (PresetTable, RefusesWhatCouldNotMakeAPresetFileWithTheLineNumber)
{
    // Each text is paired with a part its error message must contain. A negative Tune is refused
    // as not a number, not as out of range.
    const std::pair<const char*, const char*> cases[] = {
        { "[Kicks]\nA: Volume=1", "line 2: unknown parameter" },
        { "[Kicks]\nA: Tune=1.5", "line 2: value outside 0 to 1" },
        { "[Kicks]\nA: Tune=-0.5", "line 2: not a number" },
        { "[Kicks]\nA: Mode=G", "line 2: not a number" },
        { "[Kicks]\nA Tune=0.5", "line 2: expected" },
        { "A: Tune=0.5", "line 1: a preset before the first [Category]" },
        { "[Kicks]\nA: Tune=0.5\nA: Tune=0.6", "line 3: \"A\" twice" },
        { "[Kicks/Hard]\nA: Tune=0.5", "line 2: The category's name cannot hold" },
        { "[Kicks]\nWhat?: Tune=0.5", "line 2: The name cannot hold" },
        { "[Kicks]\nDots...: Tune=0.5", "line 2: The name cannot end with a dot" },
        { "[Kicks]\nCON: Tune=0.5", "line 2: The name is a device name" },
    };

    for (const auto& [text, error] : cases)
    {
        const auto table = parsePresetTable (text);
        EXPECT_TRUE (table.error.contains (error)) << text << " gave: " << table.error;
        // A refused table keeps no presets, not even those on valid lines before the faulty one,
        // such as the first "A".
        EXPECT_TRUE (table.presets.empty()) << text;
    }
}
