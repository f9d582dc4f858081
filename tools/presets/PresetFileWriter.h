#pragma once

#include "PresetTable.h"

#include <juce_core/juce_core.h>

class QuorvelleAudioProcessor;

/** Writes preset files through the processor's own state writer, so that each file is exactly
    what the plug-in's "Save Preset" writes for the same sound.
*/
class PresetFileWriter
{
public:
    PresetFileWriter();
    ~PresetFileWriter();

    /** The preset file's bytes: the state block of a processor holding the preset's values and
        named after it, without the block's 8-byte header and closing zero byte. */
    juce::MemoryBlock fileDataOf (const PresetDefinition& preset);

    /** Writes every preset of table as libraryFolder/<category>/<name>.xml, replacing files of
        the same name. Returns the first file that could not be written, or an empty text. */
    juce::String writeLibrary (const PresetTable& table, const juce::File& libraryFolder);

private:
    std::unique_ptr<QuorvelleAudioProcessor> processor;
};
