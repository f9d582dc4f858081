// The factory library's tool:
//
//   quorvelle_presets generate <table> <library folder>   writes the preset files from the table
//   quorvelle_presets measure <table> [category]          prints the measurements of every preset
//                                                         (or of one category's)
//   quorvelle_presets audition <library folder> <folder>  renders a note of every preset to
//                                                         <folder>/<category>/<name>.wav
//   quorvelle_presets picture <library folder> <file.png> draws every preset's waveform and
//                                                         spectrogram in one picture
//   quorvelle_presets demo <library folder> <file.wav>    renders a groove through the library
//
// Every instance it makes lives in a temporary HOME, so nothing reaches a real user's settings
// or presets.

#include "AuditionPicture.h"
#include "DemoPattern.h"
#include "PresetFileWriter.h"
#include "PresetRenderer.h"
#include "SoundMeasures.h"
#include "WavWriter.h"

#include "tools/common/ThrowawayHome.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>

namespace
{
    constexpr double measureRate = 48000.0;
    constexpr int auditionLength = 48000;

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

    int measure (const juce::File& tableFile, const juce::String& onlyCategory)
    {
        PresetTable table;

        if (! readTable (tableFile, table))
            return 1;

        PresetFileWriter writer;
        std::printf ("%-16s %-22s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %6s %5s\n", "category", "name", "pk100",
                     "pk127", "loud", "decay", "low", "centr", "noise", "body", "peak", "prom", "p0", "p1", "drop", "move");

        for (const auto& preset : table.presets)
        {
            if (onlyCategory.isNotEmpty() && preset.category != onlyCategory)
                continue;

            const auto file = writer.fileDataOf (preset);
            const auto soft = measureSound (PresetRenderer::renderNote (file, 100, measureRate, (int) measureRate), measureRate);
            const auto loud = measureSound (PresetRenderer::renderNote (file, 127, measureRate, (int) measureRate), measureRate);

            std::printf ("%-16.16s %-22.22s %6.1f %6.1f %6.1f %6.0f %6.2f %6.0f %6.2f %6.0f %6.0f %6.1f %6.0f %6.0f %6.1f %5.2f%s\n",
                         preset.category.toRawUTF8(), preset.name.toRawUTF8(), soft.peakDb, loud.peakDb,
                         soft.loudnessDb, soft.decayMs, soft.lowShare, soft.centroidHz, soft.noiseShare,
                         soft.bodyHz, soft.peakHz, soft.peakProminenceDb, soft.startPitchHz, soft.endPitchHz,
                         soft.pitchDropSemitones(), soft.centroidMovement, soft.finite ? "" : " NOT FINITE");
        }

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

    juce::AudioBuffer<float> renderAuditionNote (const juce::File& presetFile)
    {
        juce::MemoryBlock preset;
        presetFile.loadFileAsData (preset);
        return PresetRenderer::renderNote (preset, 100, measureRate, auditionLength);
    }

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
        pngFile.deleteFile();
        juce::FileOutputStream stream (pngFile);
        juce::PNGImageFormat png;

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

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const ThrowawayHome home ("quorvelle-presets-");
    const juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
