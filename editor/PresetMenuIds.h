#pragma once

/**
    The item ids of the preset menu. "Delete Preset" is 1; category i (counting from 0 in the
    listed order) gives preset j the id 100000 + 1000 i + j and its "Save Preset" the id
    100999 + 1000 i. A category lists at most 999 presets (indices 0 to 998), so no preset can
    take the id of its category's "Save Preset" or of the next category's items.
*/
struct PresetMenuIds
{
    static constexpr int deletePreset = 1;
    static constexpr int firstCategoryBase = 100000;
    static constexpr int idsPerCategory = 1000;
    static constexpr int maxPresetsPerCategory = 999;

    /** The id of preset presetIndex (0 to 998) of category categoryIndex. */
    static constexpr int preset (int categoryIndex, int presetIndex)
    {
        return firstCategoryBase + idsPerCategory * categoryIndex + presetIndex;
    }

    /** The id of the "Save Preset" item of category categoryIndex. */
    static constexpr int savePreset (int categoryIndex)
    {
        return preset (categoryIndex, maxPresetsPerCategory);
    }

    /** The category index an id names; out of the category list for ids that are no preset or
        "Save Preset" item (the division truncates toward zero). */
    static constexpr int categoryIndexOf (int id)   { return (id - firstCategoryBase) / idsPerCategory; }

    /** The preset index an id names within its category. */
    static constexpr int presetIndexOf (int id)     { return id % idsPerCategory; }

    /** True for every category's "Save Preset" item. */
    static constexpr bool isSavePreset (int id)     { return presetIndexOf (id) == maxPresetsPerCategory; }

    /** True for the ids of presets and "Save Preset" items; smaller nonzero ids are others. */
    static constexpr bool isCategoryItem (int id)   { return id >= 10000; }
};
