// The factory library: its files are what the table and the plug-in's own "Save Preset" make of
// it, and every preset holds up as a drummer plays it: alone, in quarter notes and in rolls, from
// ghost notes to accents, at the rates hosts run at. Each threshold is set where a listener hears
// the difference, and says why.

#include "Loudness.h"
#include "PresetFileWriter.h"
#include "PresetRenderer.h"
#include "RepeatedHits.h"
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
    constexpr double sampleRate = 44100.0;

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

    // A sanitized build checks the code, not the sound, which it does not change, and makes its
    // instances (each with some 80 MB of delay lines) ten times as slowly: it plays the first
    // preset of each category, which runs every measure, and leaves judging the whole library to
    // the other builds.
    constexpr bool playsWholeLibrary = QUORVELLE_SANITIZED_BUILD == 0;

    /** The presets whose sound the parameterised tests play. */
    std::vector<LibraryPreset> presetsToPlay()
    {
        auto presets = libraryPresets();

        if (! playsWholeLibrary)
            presets.erase (std::unique (presets.begin(), presets.end(), [] (const auto& a, const auto& b)
                                        { return a.category == b.category; }),
                           presets.end());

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

    SoundMeasures measureNote (const LibraryPreset& preset, int velocity, double seconds)
    {
        return measureSound (PresetRenderer::renderNote (contentOf (preset.file()), velocity, sampleRate, (int) (seconds * sampleRate)),
                             sampleRate);
    }

    /** Quarter notes at velocity 100, as a groove plays the sound: its integrated loudness. */
    double grooveLoudness (const LibraryPreset& preset)
    {
        return RepeatedHits::play (contentOf (preset.file()), RepeatedHits::quarterNotes (100), sampleRate).loudnessLufs;
    }

    //==============================================================================
    // What a category's sounds must measure like, and why a listener hears it so.

    // The share of the power below 150 Hz that makes a kick's weight: most of it.
    constexpr double kickLowShare = 0.7;

    // A kick's pitch falls; 4 semitones is a drop the ear follows as a sweep, not a held note.
    constexpr double kickPitchDrop = 4.0;

    // A click: in the first 5 ms of an accent, the energy above 1 kHz at most 32 dB under all of
    // the hit's first 100 ms. While it lasts, its power is then within about 19 dB of the body's,
    // at 1 to 5 kHz, where the ear is 15 to 20 dB keener than at a kick's 50 to 100 Hz: it is
    // heard as the beater or the stick. (Measured at velocity 127, because the level drives the
    // tone filter, so softer hits are darker by design.)
    constexpr double clickDb = -32.0;

    // A crack: a thirtieth of the power or more above 2 kHz, where a snare's wires and a clap's slap
    // lie. A drum whose top lies further down is heard as a thud.
    constexpr double crackDb = -15.0;

    // A clap is several hands: three or more bursts in its first 40 ms, each after a dip of 10 dB.
    constexpr int clapBursts = 3;

    struct Character
    {
        const char* description;
        std::function<bool (const SoundMeasures& note, const SoundMeasures& accent)> holds;
    };

    bool isKick (const SoundMeasures& note, const SoundMeasures& accent)
    {
        return note.lowShare >= kickLowShare && note.pitchDropSemitones() >= kickPitchDrop && accent.transientDb >= clickDb;
    }

    bool hasCrack (const SoundMeasures& note) { return note.crackDb >= crackDb; }

    const std::map<std::string, Character> characters {
        { "Kicks - Hard", { "0.7 or more of the power below 150 Hz, a pitch drop of 4 semitones or more, a click at velocity 127, "
                            "gone within 260 ms",
                            [] (const SoundMeasures& note, const SoundMeasures& accent)
                            { return isKick (note, accent) && note.decayMs <= 260.0; } } },
        { "Kicks - Deep", { "0.7 or more of the power below 150 Hz, a pitch drop of 4 semitones or more, a click at velocity 127, "
                            "ringing 300 ms or longer",
                            [] (const SoundMeasures& note, const SoundMeasures& accent)
                            { return isKick (note, accent) && note.decayMs >= 300.0; } } },
        { "Snares",       { "a crack (power above 2 kHz at most 15 dB under the whole) and wires (a noise share of 0.45 or more)",
                            [] (const SoundMeasures& note, const SoundMeasures&)
                            { return hasCrack (note) && note.noiseShare >= 0.45; } } },
        { "Claps",        { "three or more bursts in the first 40 ms and a crack (power above 2 kHz at most 15 dB under the whole)",
                            [] (const SoundMeasures& note, const SoundMeasures&)
                            { return note.burstCount >= clapBursts && hasCrack (note); } } },
        { "Hats - Closed", { "a spectral centroid above 3 kHz, gone within 60 ms",
                             [] (const SoundMeasures& note, const SoundMeasures&)
                             { return note.centroidHz > 3000.0 && note.decayMs <= 60.0; } } },
        { "Hats - Open",  { "a spectral centroid above 3 kHz, ringing 70 ms or longer",
                            [] (const SoundMeasures& note, const SoundMeasures&)
                            { return note.centroidHz > 3000.0 && note.decayMs >= 70.0; } } },
        { "Toms",         { "a pitched body (a peak between 60 and 250 Hz standing 30 dB above its surroundings), a click at "
                            "velocity 127, ringing 150 ms or longer",
                            [] (const SoundMeasures& note, const SoundMeasures& accent)
                            {
                                return note.peakHz >= 60.0 && note.peakHz <= 250.0 && note.peakProminenceDb >= 30.0
                                       && accent.transientDb >= clickDb && note.decayMs >= 150.0;
                            } } },
        { "Percussion",   { "a tuned note: a peak above 250 Hz standing 30 dB above its surroundings, a noise share of 0.3 or "
                            "less, gone within 300 ms",
                            [] (const SoundMeasures& note, const SoundMeasures&)
                            {
                                return note.peakHz >= 250.0 && note.peakProminenceDb >= 30.0 && note.noiseShare <= 0.3
                                       && note.decayMs <= 300.0;
                            } } },
        { "FX",           { "a sound that moves: its brightness travels 0.75 octaves or more",
                            [] (const SoundMeasures& note, const SoundMeasures&) { return note.centroidMovement >= 0.75; } } },
    };

    //==============================================================================
    // How loud the categories sit against each other: integrated loudness of quarter notes at
    // velocity 100, against the median of the kicks.

    // Inside a category a listener stepping through the presets should not reach for the fader:
    // within 3 LU of the category's median.
    constexpr double categoryLoudnessTolerance = 3.0;

    /** The range a category's median may take against the kicks' median, LU. The backbeat and the
        toms stand level with the kick, as a mix balances them (within 4 LU either way); hats,
        percussion and effects sit under it but are not buried (2 to 12 LU under). */
    struct CategoryBalance
    {
        const char* category;
        double lowest, highest;
    };

    constexpr CategoryBalance balances[] = {
        { "Snares", -4.0, 4.0 },        { "Claps", -4.0, 4.0 },       { "Toms", -4.0, 4.0 },
        { "Hats - Closed", -12.0, -2.0 }, { "Hats - Open", -12.0, -2.0 }, { "Percussion", -12.0, -2.0 },
        { "FX", -12.0, -2.0 },
    };

    // Two presets of a category are distinct when their tone colours differ by 3 dB over the
    // bands (a difference a listener hears at once in turn, where 1 dB is at the edge of hearing)
    // or their shapes in time by 3 dB on average (a decay about a quarter longer or shorter).
    constexpr double distinctSpectrumDb = 3.0;
    constexpr double distinctEnvelopeDb = 3.0;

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
TEST (PresetLibrary, HasNineCategoriesOfSixPresetsAndTheDefaultPreset)
{
    std::map<std::string, int> counts;

    for (const auto& preset : libraryPresets())
        ++counts[preset.category];

    EXPECT_GE (counts.size(), 9u);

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

TEST (PresetLibrary, EveryPresetSoundsDifferentFromEveryOtherOfItsCategory)
{
    if (! playsWholeLibrary)
        GTEST_SKIP() << "the whole library is judged by the builds without sanitizers";

    std::map<std::string, std::vector<std::pair<std::string, SoundMeasures>>> notes;

    for (const auto& preset : libraryPresets())
        notes[preset.category].emplace_back (preset.name, measureNote (preset, 100, 1.0));

    for (const auto& [category, sounds] : notes)
        for (size_t a = 0; a < sounds.size(); ++a)
            for (size_t b = a + 1; b < sounds.size(); ++b)
            {
                const auto spectrum = spectrumDistanceDb (sounds[a].second, sounds[b].second);
                const auto envelope = envelopeDistanceDb (sounds[a].second, sounds[b].second);
                EXPECT_TRUE (spectrum >= distinctSpectrumDb || envelope >= distinctEnvelopeDb)
                    << category << ": " << sounds[a].first << " and " << sounds[b].first << " differ by only " << spectrum
                    << " dB in spectrum and " << envelope << " dB in envelope";
            }
}

TEST (PresetLibrary, CategoriesAreLevelInsideAndBalancedAgainstTheKicks)
{
    if (! playsWholeLibrary)
        GTEST_SKIP() << "the whole library is judged by the builds without sanitizers";

    std::map<std::string, std::vector<std::pair<std::string, double>>> loudness;

    for (const auto& preset : libraryPresets())
        loudness[preset.category].emplace_back (preset.name, grooveLoudness (preset));

    std::map<std::string, double> medians;
    std::vector<double> kicks;

    for (const auto& [category, presets] : loudness)
    {
        std::vector<double> levels;

        for (const auto& entry : presets)
            levels.push_back (entry.second);

        medians[category] = median (levels);

        for (const auto& [name, level] : presets)
            EXPECT_NEAR (level, medians[category], categoryLoudnessTolerance) << category << "/" << name << " in quarter notes";

        if (category.rfind ("Kicks", 0) == 0)
            kicks.insert (kicks.end(), levels.begin(), levels.end());
    }

    ASSERT_FALSE (kicks.empty());
    const auto kickMedian = median (kicks);

    for (const auto& balance : balances)
    {
        ASSERT_EQ (medians.count (balance.category), 1u) << balance.category;
        const auto relative = medians[balance.category] - kickMedian;
        EXPECT_GE (relative, balance.lowest) << balance.category << " against the kicks (LU)";
        EXPECT_LE (relative, balance.highest) << balance.category << " against the kicks (LU)";
    }
}

//==============================================================================
class PresetSound : public testing::TestWithParam<LibraryPreset>
{
};

TEST_P (PresetSound, IsFiniteAudibleAndSoundsLikeItsCategory)
{
    const auto& preset = GetParam();
    const auto note = measureNote (preset, 100, 1.0);
    const auto accent = measureNote (preset, 127, 0.5);

    ASSERT_TRUE (note.finite && accent.finite);
    EXPECT_GT (note.peakDb, -30.0) << "audible at velocity 100";

    const auto character = characters.find (preset.category);
    ASSERT_NE (character, characters.end());
    EXPECT_TRUE (character->second.holds (note, accent))
        << preset.category << " asks for " << character->second.description << "; measured: low share " << note.lowShare
        << ", pitch drop " << note.pitchDropSemitones() << " st, click at velocity 127 " << accent.transientDb
        << " dB, decay " << note.decayMs << " ms, crack " << note.crackDb << " dB, noise share " << note.noiseShare
        << ", bursts " << note.burstCount << ", peak " << note.peakHz << " Hz (" << note.peakProminenceDb << " dB), centroid "
        << note.centroidHz << " Hz, brightness movement " << note.centroidMovement << " octaves";
}

TEST_P (PresetSound, VelocityReachesFromAGhostNoteToAnAccent)
{
    // A hit alone at each velocity: each step up is louder by at least half a decibel, about the
    // least change a listener notices between two hits, and an accent stands 12 dB or more over a
    // ghost note at velocity 20, the room a drummer needs between them.
    const std::vector<int> velocities { 1, 20, 40, 100, 127 };
    const auto file = contentOf (GetParam().file());
    std::vector<double> levels;

    for (const auto velocity : velocities)
        levels.push_back (RepeatedHits::hitLoudness (file, velocity, sampleRate));

    for (size_t i = 1; i < velocities.size(); ++i)
        EXPECT_GE (levels[i] - levels[i - 1], 0.5) << "velocity " << velocities[i - 1] << " to " << velocities[i];

    EXPECT_GE (levels[4] - levels[1], 12.0) << "velocity 127 against 20";
}

TEST_P (PresetSound, AccentsInQuarterNotesAndRollsStayUnderFullScaleWithoutClicks)
{
    // A bar of quarter notes and a roll of sixteenths at velocity 127, at the rates most hosts run
    // at. No sample and no peak between samples may pass full scale. And no later hit may start
    // with an edge more than twice (6 dB) as steep as anything the sound does of itself on its
    // first hit: that is the click of a note starting where the running oscillators happen to
    // stand, which the first hit, starting from rest, does not have.
    const auto file = contentOf (GetParam().file());
    const auto hits = RepeatedHits::quarterNotesThenRoll (127);

    for (const auto rate : { 44100.0, 96000.0 })
    {
        const auto played = RepeatedHits::play (file, hits, rate);
        EXPECT_LE (played.peakDb, 0.0) << rate << " Hz (dBFS)";
        EXPECT_LE (played.truePeakDb, 0.0) << rate << " Hz (dBTP)";
        EXPECT_LE (played.stepRiseDb(), 6.0) << rate << " Hz: hit " << played.worstHit + 1 << " starts with a step of "
                                             << played.worstStep << " where the first hit moves by " << played.firstStep;
    }
}

INSTANTIATE_TEST_SUITE_P (Library, PresetSound, testing::ValuesIn (presetsToPlay()),
                          [] (const testing::TestParamInfo<LibraryPreset>& param) { return testNameOf (param.param); });
