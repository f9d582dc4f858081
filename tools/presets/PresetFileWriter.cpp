/*
 * One processor instance serves every preset. fileDataOf overwrites all of its parameters and its
 * program name before asking it for file data, so nothing of the previous preset carries over.
 */
#include "PresetFileWriter.h"

#include "processor/QuorvelleAudioProcessor.h"

PresetFileWriter::PresetFileWriter()
    : processor (std::make_unique<QuorvelleAudioProcessor>())
{
}

PresetFileWriter::~PresetFileWriter() = default;

juce::MemoryBlock PresetFileWriter::fileDataOf (const PresetDefinition& preset)
{
    const auto& parameters = processor->getParameters();

    for (int index = 0; index < numParameters; ++index)
        parameters[index]->setValueNotifyingHost (preset.values[(size_t) index]);

    processor->changeProgramName (0, preset.name);

    return processor->createPresetFileData();
}

juce::String PresetFileWriter::writeLibrary (const PresetTable& table, const juce::File& libraryFolder)
{
    for (const auto& preset : table.presets)
    {
        const auto file = libraryFolder.getChildFile (preset.category).getChildFile (preset.name + ".xml");
        const auto data = fileDataOf (preset);

        // The first folder or file that fails stops the loop, and files written before it stay on
        // disk.
        if (! file.getParentDirectory().createDirectory()
            || ! file.replaceWithData (data.getData(), data.getSize()))
            return file.getFullPathName();
    }

    return {};
}
