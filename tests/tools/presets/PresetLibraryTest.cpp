// The factory library: its files are what the table and the plug-in's own "Save Preset" make of
// it, and every preset sounds like its category, judged by measuring a note of it at 48 kHz.

#include "PresetFileWriter.h"
#include "PresetRenderer.h"
#include "SoundMeasures.h"

#include "processor/PresetFiles.h"
#include "processor/QuorvelleAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int renderLength = 48000;

    const juce::File libraryFolder { QUORVELLE_PRESETS_DIR };

    struct LibraryPreset
    {
        std::string category, name;

        juce::File file() const
        {
            return libraryFolder.getChildFile (juce::String (category)).getChildFile (juce::String (name) + ".xml");
        }
    };

    void PrintTo (const LibraryPreset& preset, std::ostream* out)
    {
        *out << preset.category << "/" << preset.name;
    }

    /** Every preset file of the library, read with the standard library: the list is needed
        before JUCE starts, when the parameterised tests are instantiated. */
    std::vector<LibraryPreset> libraryPresets()
    {
        std::vector<LibraryPreset> presets;

        for (const auto& folder : std::filesystem::directory_iterator (QUORVELLE_PRESETS_DIR))
            if (folder.is_directory())
                for (const auto& file : std::filesystem::directory_iterator (folder.path()))
                    if (file.path().extension() == ".xml")
                        presets.push_back ({ folder.path().filename().string(), file.path().stem().string() });

        std::sort (presets.begin(), presets.end(), [] (const auto& a, const auto& b)
                   { return std::tie (a.category, a.name) < std::tie (b.category, b.name); });
        return presets;
    }

    juce::MemoryBlock contentOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    PresetTable readTable()
    {
        return parsePresetTable (libraryFolder.getChildFile ("library.txt").loadFileAsString());
    }

    SoundMeasures measureNote (const LibraryPreset& preset, int velocity)
    {
        return measureSound (PresetRenderer::renderNote (contentOf (preset.file()), velocity, sampleRate, renderLength), sampleRate);
    }

    /** What a category's sounds must measure like: the check, and what it asks for in words. */
    struct Character
    {
        const char* description;
        std::function<bool (const SoundMeasures&)> holds;
    };

    bool isKick (const SoundMeasures& m) { return m.lowShare >= 0.85 && m.pitchDropSemitones() >= 4.0; }
    bool hasNoiseAndBody (const SoundMeasures& m) { return m.noiseShare >= 0.45 && m.bodyHz >= 150.0 && m.bodyHz <= 400.0; }

    const std::map<std::string, Character> characters {
        { "Kicks - Hard", { "most power below 150 Hz, a pitch drop of 4 semitones or more, gone within 260 ms",
                            [] (const SoundMeasures& m) { return isKick (m) && m.decayMs <= 260.0; } } },
        { "Kicks - Deep", { "most power below 150 Hz, a pitch drop of 4 semitones or more, ringing 300 ms or longer",
                            [] (const SoundMeasures& m) { return isKick (m) && m.decayMs >= 300.0; } } },
        { "Snares",       { "a noise share of 0.45 or more and a body between 150 and 400 Hz", hasNoiseAndBody } },
        { "Claps",        { "a noise share of 0.45 or more and a body between 150 and 400 Hz", hasNoiseAndBody } },
        { "Hats - Closed", { "a spectral centroid above 5 kHz, gone within 60 ms",
                             [] (const SoundMeasures& m) { return m.centroidHz > 5000.0 && m.decayMs <= 60.0; } } },
        { "Hats - Open",  { "a spectral centroid above 5 kHz, ringing 70 ms or longer",
                            [] (const SoundMeasures& m) { return m.centroidHz > 5000.0 && m.decayMs >= 70.0; } } },
        { "Toms",         { "a pitched body: a peak between 60 and 250 Hz standing 40 dB above its surroundings, a noise "
                            "share of 0.4 or less, ringing 150 ms or longer",
                            [] (const SoundMeasures& m)
                            {
                                return m.peakHz >= 60.0 && m.peakHz <= 250.0 && m.peakProminenceDb >= 40.0
                                       && m.noiseShare <= 0.4 && m.decayMs >= 150.0;
                            } } },
        { "Percussion",   { "a tuned note: a peak above 250 Hz standing 30 dB above its surroundings, a noise share of "
                            "0.3 or less, gone within 300 ms",
                            [] (const SoundMeasures& m)
                            {
                                return m.peakHz >= 250.0 && m.peakProminenceDb >= 30.0 && m.noiseShare <= 0.3
                                       && m.decayMs <= 300.0;
                            } } },
        { "FX",           { "a sound that moves: its brightness travels 0.75 octaves or more",
                            [] (const SoundMeasures& m) { return m.centroidMovement >= 0.75; } } },
    };

    /** How far a preset's loudness may lie from its category's median. */
    constexpr double loudnessTolerance = 3.0;

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    std::string testNameOf (const LibraryPreset& preset)
    {
        std::string name;

        for (const auto c : preset.category + "_" + preset.name)
            if (std::isalnum ((unsigned char) c) || c == '_')
                name += c;

        return name;
    }
}

//==============================================================================
TEST (PresetLibrary, HasEightCategoriesOfSixPresetsAndTheDefaultPreset)
{
    std::map<std::string, int> counts;

    for (const auto& preset : libraryPresets())
        ++counts[preset.category];

    EXPECT_GE (counts.size(), 8u);

    for (const auto& [category, count] : counts)
        EXPECT_GE (count, 6) << category;

    EXPECT_TRUE (libraryFolder.getChildFile ("Kicks - Hard/Berlin Club Kick.xml").existsAsFile());
}

TEST (PresetLibrary, EveryCategoryHasACharacterCheck)
{
    for (const auto& preset : libraryPresets())
        EXPECT_EQ (characters.count (preset.category), 1u) << preset.category;
}

TEST (PresetLibrary, FilesAreExactlyWhatTheTableGenerates)
{
    const auto table = readTable();
    ASSERT_TRUE (table.error.isEmpty()) << table.error;

    const auto presets = libraryPresets();
    ASSERT_EQ (presets.size(), table.presets.size()) << "a file without a table entry, or an entry without a file";

    PresetFileWriter writer;

    for (const auto& definition : table.presets)
    {
        const auto file = libraryFolder.getChildFile (definition.category).getChildFile (definition.name + ".xml");
        EXPECT_EQ (contentOf (file), writer.fileDataOf (definition))
            << file.getFullPathName() << " differs from its table entry (regenerate the library)";
    }
}

TEST (PresetLibrary, FilesAreWhatSavePresetWritesUnderTheirOwnName)
{
    // The processor's HOME is the tests' temporary one; loading a file there and saving it again
    // under the same name must give back the very same bytes.
    QuorvelleAudioProcessor processor;
    const auto presetsFolder = juce::File (getProductFolder()).getChildFile ("Presets");

    for (const auto& preset : libraryPresets())
    {
        const auto original = contentOf (preset.file());
        const auto text = original.toString();

        EXPECT_TRUE (text.startsWith ("<?xml ")) << preset.name;
        EXPECT_FALSE (text.containsAnyOf ("\r\n")) << preset.name << ": one line, no line end";

        const auto installed = presetsFolder.getChildFile (preset.category).getChildFile (preset.name + ".xml");
        installed.getParentDirectory().createDirectory();
        ASSERT_TRUE (installed.replaceWithData (original.getData(), original.getSize()));

        ASSERT_TRUE (processor.loadPreset (preset.category, preset.name));
        EXPECT_EQ (processor.getProgramName (0), juce::String (preset.name)) << "the stored preset name is the file name";

        installed.deleteFile();
        processor.savePreset (preset.category, preset.name);
        EXPECT_EQ (contentOf (installed), original) << preset.name;
    }
}

TEST (PresetLibrary, NoTwoPresetsOfACategoryRenderTheSame)
{
    std::map<std::string, std::vector<std::pair<std::string, juce::AudioBuffer<float>>>> renders;

    for (const auto& preset : libraryPresets())
        renders[preset.category].emplace_back (preset.name, PresetRenderer::renderNote (contentOf (preset.file()), 100,
                                                                                         sampleRate, renderLength));

    const auto energy = [] (const juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>* minus)
    {
        double sum = 0.0;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const auto d = audio.getSample (channel, i) - (minus != nullptr ? minus->getSample (channel, i) : 0.0f);
                sum += (double) d * d;
            }

        return sum;
    };

    for (const auto& [category, sounds] : renders)
        for (size_t a = 0; a < sounds.size(); ++a)
            for (size_t b = a + 1; b < sounds.size(); ++b)
            {
                // The difference carries at least a tenth of the louder sound's energy (-10 dB).
                const auto difference = energy (sounds[a].second, &sounds[b].second);
                const auto louder = std::max (energy (sounds[a].second, nullptr), energy (sounds[b].second, nullptr));
                EXPECT_GT (difference, 0.1 * louder) << category << ": " << sounds[a].first << " and " << sounds[b].first;
            }
}

TEST (PresetLibrary, LoudnessLiesWithinAFewDbOfTheCategoryMedian)
{
    std::map<std::string, std::vector<std::pair<std::string, double>>> loudness;

    for (const auto& preset : libraryPresets())
        loudness[preset.category].emplace_back (preset.name, measureNote (preset, 100).loudnessDb);

    for (const auto& [category, presets] : loudness)
    {
        std::vector<double> levels;

        for (const auto& entry : presets)
            levels.push_back (entry.second);

        const auto categoryMedian = median (levels);

        for (const auto& [name, level] : presets)
            EXPECT_NEAR (level, categoryMedian, loudnessTolerance) << category << "/" << name << " at velocity 100";
    }
}

//==============================================================================
class PresetSound : public testing::TestWithParam<LibraryPreset>
{
};

TEST_P (PresetSound, IsFiniteAudibleUnclippedAndSoundsLikeItsCategory)
{
    const auto& preset = GetParam();
    const auto soft = measureNote (preset, 100);
    const auto loud = measureNote (preset, 127);

    ASSERT_TRUE (soft.finite && loud.finite);
    EXPECT_GT (soft.peakDb, -30.0) << "audible at velocity 100";
    EXPECT_LE (loud.peakDb, 0.0) << "not clipped at velocity 127";

    const auto character = characters.find (preset.category);
    ASSERT_NE (character, characters.end());
    EXPECT_TRUE (character->second.holds (soft))
        << preset.category << " asks for " << character->second.description << "; measured: low share " << soft.lowShare
        << ", pitch drop " << soft.pitchDropSemitones() << " st, decay " << soft.decayMs << " ms, noise share "
        << soft.noiseShare << ", body " << soft.bodyHz << " Hz, peak " << soft.peakHz << " Hz ("
        << soft.peakProminenceDb << " dB), centroid " << soft.centroidHz << " Hz, brightness movement "
        << soft.centroidMovement << " octaves";
}

INSTANTIATE_TEST_SUITE_P (Library, PresetSound, testing::ValuesIn (libraryPresets()),
                          [] (const testing::TestParamInfo<LibraryPreset>& param) { return testNameOf (param.param); });
