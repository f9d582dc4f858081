// The factory library's tool:
//
//   quorvelle_presets generate <table> <library folder>   writes the preset files from the table
//   quorvelle_presets measure <table> [category]          plays every preset (or one category's)
//                                                         alone, in quarter notes and in rolls, at
//                                                         several velocities and host rates, and
//                                                         prints what it measures
//   quorvelle_presets audition <library folder> <folder>  renders a note of every preset to
//                                                         <folder>/<category>/<name>.wav
//   quorvelle_presets picture <library folder> <file.png> draws every preset's level over time
//                                                         and spectrogram in one picture
//   quorvelle_presets demo <library folder> <file.wav>    renders a groove through the library
//
// Every instance it makes lives in a temporary HOME, so nothing reaches a real user's settings
// or presets.

#include "AuditionPicture.h"
#include "DemoPattern.h"
#include "Loudness.h"
#include "PresetFileWriter.h"
#include "PresetRenderer.h"
#include "RepeatedHits.h"
#include "SoundMeasures.h"
#include "WavWriter.h"

#include "tools/common/ThrowawayHome.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <map>
#include <thread>
#include <tuple>

namespace
{
    // The rate used for the audition notes, the picture and the demo; measure uses hostRates
    // instead.
    constexpr double measureRate = 48000.0;

    /** What measure plays: the rates most hosts run at, and the velocities from a ghost note to
        an accent. */
    constexpr std::array<double, 2> hostRates { 44100.0, 96000.0 };
    // velocities[1] and velocities[4] (20 and 127) give printRate's range column.
    constexpr std::array<int, 5> velocities { 1, 20, 40, 100, 127 };
    // One second of audio at measureRate.
    constexpr int auditionLength = 48000;

    // An empty table also counts as a failure, with "no presets" as the message. On false the
    // error has already been printed, and the callers return 1.
    bool readTable (const juce::File& file, PresetTable& table)
    {
        table = parsePresetTable (file.loadFileAsString());

        if (table.error.isNotEmpty() || table.presets.empty())
        {
            std::cerr << file.getFullPathName() << ": " << (table.error.isNotEmpty() ? table.error : "no presets") << "\n";
            return false;
        }

        return true;
    }

    // Reads the table, writes every preset file through one writer and prints the preset and
    // category counts. It returns 1 on a bad table or on the first file that cannot be written.
    int generate (const juce::File& tableFile, const juce::File& libraryFolder)
    {
        PresetTable table;

        if (! readTable (tableFile, table))
            return 1;

        PresetFileWriter writer;

        if (const auto failed = writer.writeLibrary (table, libraryFolder); failed.isNotEmpty())
        {
            std::cerr << "cannot write " << failed << "\n";
            return 1;
        }

        std::cout << table.presets.size() << " presets in " << table.categories().size() << " categories\n";
        return 0;
    }

    /** What measure plays of one preset, at one host rate. */
    struct PlayedAtRate
    {
        // One entry for each of velocities, in the same order.
        std::vector<double> velocityLufs; ///< a hit alone at each velocity: its loudest 400 ms
        RepeatedHits accents;             ///< quarter notes then a roll, at velocity 127
        RepeatedHits groove;              ///< quarter notes at velocity 100
    };

    struct PlayedPreset
    {
        // Points into the PresetTable that measure holds, which must outlive this and stay
        // unchanged while the presets are played.
        const PresetDefinition* preset = nullptr;
        // The preset file's bytes as PresetFileWriter makes them; every rendering of this preset
        // starts from them.
        juce::MemoryBlock file;
        SoundMeasures note;   ///< one note at velocity 100, at the first rate
        SoundMeasures accent; ///< one note at velocity 127 (the accents' first), at the first rate
        // One entry per host rate, indexed like hostRates.
        std::array<PlayedAtRate, hostRates.size()> rates;
    };

    // Fills every field of played except preset and file, which must already be set. It writes to
    // nothing else, which is what lets playAll run it on several presets at once.
    void play (PlayedPreset& played)
    {
        for (size_t r = 0; r < hostRates.size(); ++r)
        {
            const auto rate = hostRates[r];
            auto& measured = played.rates[r];
            for (const auto velocity : velocities)
                measured.velocityLufs.push_back (RepeatedHits::hitLoudness (played.file, velocity, rate));

            const auto accents = RepeatedHits::quarterNotesThenRoll (127);
            // Renders half a second past the last hit so its tail is included. At the first rate,
            // this audio also gives played.accent below: a buffer that refers to its samples
            // without copying them, cut at the second hit, so the first accent is heard alone.
            auto audio = PresetRenderer::renderHits (played.file, accents, rate, (int) ((accents.back().seconds + 0.5) * rate));
            measured.accents = RepeatedHits::measure (audio, rate, accents);
            measured.groove = RepeatedHits::play (played.file, RepeatedHits::quarterNotes (100), rate);

            // The first accent sounds alone on a fresh instance until the second.
            if (r == 0)
                played.accent = measureSound (juce::AudioBuffer<float> (audio.getArrayOfWritePointers(), 2, (int) (accents[1].seconds * rate)),
                                              rate);
        }

        // One second of the note at hostRates[0], which is 44100 samples.
        played.note = measureSound (PresetRenderer::renderNote (played.file, 100, hostRates[0], (int) hostRates[0]), hostRates[0]);
    }

    /** Plays every preset, four at a time: each has its own instances. */
    void playAll (std::vector<PlayedPreset>& presets)
    {
        // Each worker takes the next unclaimed index from the atomic counter until none are left.
        // Every preset is therefore played by exactly one thread, in no fixed order.
        std::atomic<size_t> next { 0 };
        std::vector<std::thread> workers;

        for (int w = 0; w < 4; ++w)
            workers.emplace_back ([&]
                                  {
                                      for (auto i = next++; i < presets.size(); i = next++)
                                          play (presets[i]);
                                  });

        // Joining before returning keeps the workers' references to presets and next valid for as
        // long as they run.
        for (auto& worker : workers)
            worker.join();
    }

    // Prints one table for hostRates[r]; every preset must already have been played.
    void printRate (const std::vector<PlayedPreset>& presets, size_t r)
    {
        std::printf ("\nAt %.0f Hz. Velocity: a hit alone at velocities 1, 20, 40, 100 and 127, each its loudest 400 ms\n"
                     "(LUFS), and 127 against 20 (dB). Accents: a bar of quarter notes then a roll of eight sixteenths\n"
                     "at 120 BPM, velocity 127: the sample peak (dBFS), the true peak (dBTP), how far the worst later hit's onset\n"
                     "step lies above the first hit's own steps (dB), and the two steps. Groove: integrated loudness of quarter\n"
                     "notes at velocity 100 (LUFS).\n",
                     hostRates[r]);
        std::printf ("%-16s %-20s %6s %6s %6s %6s %6s %6s | %6s %6s %6s %11s | %6s\n", "category", "name", "v1", "v20", "v40",
                     "v100", "v127", "range", "peak", "true", "step", "first/worst", "groove");

        for (const auto& played : presets)
        {
            const auto& m = played.rates[r];
            const auto& v = m.velocityLufs;
            // range is v127 minus v20, in LU. Category and name are cut to their column widths.
            std::printf ("%-16.16s %-20.20s %6.1f %6.1f %6.1f %6.1f %6.1f %6.1f | %6.2f %6.2f %6.1f %5.3f/%5.3f | %6.1f\n",
                         played.preset->category.toRawUTF8(), played.preset->name.toRawUTF8(), v[0], v[1], v[2], v[3], v[4],
                         v[4] - v[1], m.accents.peakDb, m.accents.truePeakDb, m.accents.stepRiseDb(), m.accents.firstStep,
                         m.accents.worstStep, m.groove.loudnessLufs);
        }
    }

    void printCharacter (const std::vector<PlayedPreset>& presets)
    {
        std::printf ("\nOne note at velocity 100, %.0f Hz: decay (ms), share below 150 Hz, centroid (Hz), noise share, body\n"
                     "(Hz), the strongest peak 60 Hz-1 kHz (Hz) and its prominence (dB), pitch drop (semitones), brightness\n"
                     "movement (octaves), crack: power above 2 kHz against the whole (dB), transient: energy above 1 kHz in the\n"
                     "first 5 ms against the first 100 ms (dB), at velocity 100 and 127, bursts in the first 40 ms; nearest: the other preset of the category\n"
                     "that is closest both by tone colour and by shape in time, with its band spectrum distance and its\n"
                     "envelope distance (dB).\n",
                     hostRates[0]);
        std::printf ("%-16s %-20s %5s %5s %6s %5s %5s %5s %5s %5s %5s %6s %6s %6s %3s | %-20s %5s %5s\n", "category", "name",
                     "decay", "low", "centr", "noise", "body", "peak", "prom", "drop", "move", "crack", "tr100", "tr127", "bst",
                     "nearest", "spect", "env");

        for (const auto& played : presets)
        {
            const auto& m = played.note;
            // Stays null, and the distances stay 0, when the preset is alone in its category; the
            // row then shows "-".
            const PlayedPreset* nearest = nullptr;
            double spectrum = 0.0, envelope = 0.0;

            // The closest other preset of the category: the one whose larger distance is least.
            for (const auto& other : presets)
            {
                if (&other == &played || other.preset->category != played.preset->category)
                    continue;

                const auto s = spectrumDistanceDb (m, other.note);
                const auto e = envelopeDistanceDb (m, other.note);

                // The first candidate is always taken. A later one replaces it only when its
                // larger distance is strictly smaller, so ties keep the earlier preset.
                if (nearest == nullptr || std::max (s, e) < std::max (spectrum, envelope))
                    std::tie (nearest, spectrum, envelope) = std::make_tuple (&other, s, e);
            }

            // " NOT FINITE" is appended to the row when m.finite is false.
            std::printf ("%-16.16s %-20.20s %5.0f %5.2f %6.0f %5.2f %5.0f %5.0f %5.1f %5.1f %5.2f %6.1f %6.1f %6.1f %3d | %-20.20s %5.1f %5.1f%s\n",
                         played.preset->category.toRawUTF8(), played.preset->name.toRawUTF8(), m.decayMs, m.lowShare,
                         m.centroidHz, m.noiseShare, m.bodyHz, m.peakHz, m.peakProminenceDb, m.pitchDropSemitones(),
                         m.centroidMovement, m.crackDb, m.transientDb, played.accent.transientDb, m.burstCount,
                         nearest != nullptr ? nearest->preset->name.toRawUTF8() : "-", spectrum, envelope,
                         m.finite ? "" : " NOT FINITE");
        }
    }

    // Takes a copy, so the caller's order stays as it was. An even count averages the two middle
    // values: 1, 3, 5, 7 gives 4. It needs at least one value.
    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    /** Each category's groove loudness: its median and spread, and its median against the
        kicks' (both kinds together), which the library's test balances the categories by. */
    void printCategories (const std::vector<PlayedPreset>& presets)
    {
        // std::map lists the categories in juce::String order, not in the table's order.
        std::map<juce::String, std::vector<double>> loudness;
        std::vector<double> kicks;

        for (const auto& played : presets)
        {
            loudness[played.preset->category].push_back (played.rates[0].groove.loudnessLufs);

            // Every category whose name starts with "Kicks" goes into the one kicks list, so
            // "Kicks - Hard" and "Kicks - Deep" are pooled.
            if (played.preset->category.startsWith ("Kicks"))
                kicks.push_back (played.rates[0].groove.loudnessLufs);
        }

        std::printf ("\nCategories: groove loudness at %.0f Hz, the median and the farthest preset from it (LUFS, LU), and\n"
                     "the median against the kicks' median (LU).\n",
                     hostRates[0]);
        std::printf ("%-16s %7s %7s %7s\n", "category", "median", "spread", "kicks");

        for (const auto& [category, levels] : loudness)
        {
            const auto middle = median (levels);
            double spread = 0.0;

            // The spread is the largest distance of any preset from the median, not a standard
            // deviation.
            for (const auto level : levels)
                spread = std::max (spread, std::abs (level - middle));

            std::printf ("%-16.16s %7.1f %7.1f", category.toRawUTF8(), middle, spread);

            // With no kick presets among those played, as when a single other category is
            // measured, the last column is left out.
            if (kicks.empty())
                std::printf ("\n");
            else
                std::printf (" %+7.1f\n", middle - median (kicks));
        }
    }

    // Builds each preset's file on this thread with one writer before playAll starts, so the
    // workers only read the bytes. It then prints a table for each rate, the character table and
    // the category table.
    int measure (const juce::File& tableFile, const juce::String& onlyCategory)
    {
        PresetTable table;

        if (! readTable (tableFile, table))
            return 1;

        PresetFileWriter writer;
        std::vector<PlayedPreset> presets;

        // An empty onlyCategory keeps every preset; otherwise the name must match exactly. A name
        // that matches nothing leaves nothing to play, and only the headers are printed.
        for (const auto& preset : table.presets)
            if (onlyCategory.isEmpty() || preset.category == onlyCategory)
                presets.push_back ({ &preset, writer.fileDataOf (preset), {}, {}, {} });

        playAll (presets);

        for (size_t r = 0; r < hostRates.size(); ++r)
            printRate (presets, r);

        printCharacter (presets);
        printCategories (presets);
        return 0;
    }

    struct LibraryFile
    {
        juce::String category, name;
        juce::File file;
    };

    /** The library's preset files in the order the plug-in's menu lists them. */
    std::vector<LibraryFile> listLibrary (const juce::File& libraryFolder)
    {
        std::vector<LibraryFile> files;
        // Takes only the folder's direct subfolders and only the .xml files directly inside each;
        // names sort without regard to case.
        auto folders = libraryFolder.findChildFiles (juce::File::findDirectories, false);
        std::sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });

        for (const auto& folder : folders)
        {
            auto presets = folder.findChildFiles (juce::File::findFiles, false, "*.xml");
            std::sort (presets.begin(), presets.end(), [] (const juce::File& a, const juce::File& b)
                       { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });

            for (const auto& preset : presets)
                files.push_back ({ folder.getFileName(), preset.getFileNameWithoutExtension(), preset });
        }

        return files;
    }

    // The preset's note at velocity 100 for auditionLength samples at measureRate, used by both
    // audition and picture.
    juce::AudioBuffer<float> renderAuditionNote (const juce::File& presetFile)
    {
        juce::MemoryBlock preset;
        presetFile.loadFileAsData (preset);
        return PresetRenderer::renderNote (preset, 100, measureRate, auditionLength);
    }

    // Writes each note to outputFolder/<category>/<name>.wav and stops at the first file that
    // fails. An empty library prints a count of 0 and returns 1.
    int audition (const juce::File& libraryFolder, const juce::File& outputFolder)
    {
        const auto library = listLibrary (libraryFolder);

        for (const auto& preset : library)
        {
            const auto file = outputFolder.getChildFile (preset.category).getChildFile (preset.name + ".wav");

            if (! writeWavFile (renderAuditionNote (preset.file), measureRate, file))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
        }

        std::cout << library.size() << " presets rendered into " << outputFolder.getFullPathName() << "\n";
        return library.empty() ? 1 : 0;
    }

    int picture (const juce::File& libraryFolder, const juce::File& pngFile)
    {
        std::vector<AuditionSound> sounds;

        for (const auto& preset : listLibrary (libraryFolder))
            sounds.push_back ({ preset.category, preset.name, renderAuditionNote (preset.file) });

        const auto image = drawAuditionPicture (sounds, measureRate);
        // A juce::FileOutputStream writes after any existing contents of its file, so the old
        // picture is deleted first.
        pngFile.deleteFile();
        juce::FileOutputStream stream (pngFile);
        juce::PNGImageFormat png;

        // The picture is drawn even when no presets were found, and an empty library is then
        // reported as a write failure.
        if (sounds.empty() || ! stream.openedOk() || ! png.writeImageToStream (image, stream))
        {
            std::cerr << "cannot write " << pngFile.getFullPathName() << "\n";
            return 1;
        }

        return 0;
    }

    int demo (const juce::File& libraryFolder, const juce::File& wavFile)
    {
        if (! writeWavFile (renderDemoPattern (libraryFolder, measureRate), measureRate, wavFile))
        {
            std::cerr << "cannot write " << wavFile.getFullPathName() << "\n";
            return 1;
        }

        return 0;
    }

    // Paths resolve against the working directory, and getChildFile keeps an absolute path as
    // given. For measure with two arguments, args[2] is out of range and juce::StringArray returns
    // an empty string, which selects every category. Any other command line prints the usage and
    // returns 2.
    int run (const juce::StringArray& args)
    {
        const auto cwd = juce::File::getCurrentWorkingDirectory();

        if (args.size() == 3 && args[0] == "generate")
            return generate (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]));

        if ((args.size() == 2 || args.size() == 3) && args[0] == "measure")
            return measure (cwd.getChildFile (args[1]), args[2]);

        if (args.size() == 3 && args[0] == "audition")
            return audition (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]));

        if (args.size() == 3 && args[0] == "picture")
            return picture (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]));

        if (args.size() == 3 && args[0] == "demo")
            return demo (cwd.getChildFile (args[1]), cwd.getChildFile (args[2]));

        std::cerr << "usage: quorvelle_presets generate <table> <library folder>\n"
                     "       quorvelle_presets measure <table> [category]\n"
                     "       quorvelle_presets audition <library folder> <output folder>\n"
                     "       quorvelle_presets picture <library folder> <file.png>\n"
                     "       quorvelle_presets demo <library folder> <file.wav>\n";
        return 2;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    // argv[0], the program's own path, is skipped.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Declared before the JUCE initialiser, so it is made first and destroyed last, around every
    // instance that run creates.
    const ThrowawayHome home ("quorvelle-presets-");
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
