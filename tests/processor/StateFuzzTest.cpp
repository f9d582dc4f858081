// Seeded random mutations of valid state blocks and preset files: whatever a host project or a
// preset on disk holds, a restore must neither crash nor leave a parameter outside 0 to 1.
// Under AddressSanitizer the same run also catches reads past the block and leaks.

#include "ProcessorTestSupport.h"
#include "TemporaryHome.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace
{
    juce::MemoryBlock validBlock (QuorvelleAudioProcessor& processor, std::mt19937& random)
    {
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        for (int index = 0; index < numParameters; ++index)
            setParameter (processor, index, value (random));

        processor.changeProgramName (0, "Fuzz & <Preset>");
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    juce::MemoryBlock mutate (const juce::MemoryBlock& original, std::mt19937& random)
    {
        juce::MemoryBlock block (original);
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        const auto pick = [&random] (size_t size) { return std::uniform_int_distribution<size_t> (0, size - 1) (random); };

        switch (std::uniform_int_distribution<int> (0, 5) (random))
        {
            case 0: // flip a few bits anywhere, header included
                for (int i = 0; i < 4; ++i)
                    bytes[pick (block.getSize())] ^= (juce::uint8) (1u << (random() % 8));
                break;
            case 1: // truncate
                block.setSize (pick (block.getSize()));
                break;
            case 2: // a huge or negative length field
            {
                const juce::uint32 lengths[] = { 0x7fffffffu, 0xffffffffu, 0x80000000u, (juce::uint32) block.getSize() * 4 };
                const auto length = lengths[random() % 4];
                for (int i = 0; i < 4; ++i)
                    bytes[4 + i] = (juce::uint8) (length >> (8 * i));
                break;
            }
            case 3: // overwrite a run of the text with printable noise
            {
                const auto start = 8 + pick (block.getSize() - 8);
                for (auto i = start; i < std::min (block.getSize(), start + 16); ++i)
                    bytes[i] = (juce::uint8) (32 + random() % 95);
                break;
            }
            case 4: // a value attribute that is not a number in 0 to 1
            {
                const char* values[] = { "nan", "-inf", "1e39", "-5", "7", "", "0x10" };
                auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
                text = text.replaceFirstOccurrenceOf ("value=\"", juce::String ("value=\"") + values[random() % 7] + "\" x=\"");
                block = blockWithXml (text);
                break;
            }
            default: // drop bytes from the middle
            {
                const auto start = pick (block.getSize());
                const auto count = std::min (block.getSize() - start, (size_t) (1 + random() % 64));
                block.removeSection (start, count);
                break;
            }
        }

        return block;
    }

    void expectEveryParameterInRange (QuorvelleAudioProcessor& processor)
    {
        for (int index = 0; index < numParameters; ++index)
        {
            const auto value = processor.getParameterValue (index);
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << parameterIds[index] << " = " << value;
        }
    }
}

TEST (StateFuzz, MutatedStateBlocksAndPresetFilesNeverCrashOrLeaveAParameterOutOfRange)
{
    using Restore = void (*) (QuorvelleAudioProcessor&, const TemporaryHome&, const juce::MemoryBlock&);

    struct Path { const char* what; std::uint32_t seed; int rounds; Restore restore; };

    const Path paths[] = {
        { "host state block", 20261212, 300,
          [] (QuorvelleAudioProcessor& processor, const TemporaryHome&, const juce::MemoryBlock& block)
          {
              processor.setStateInformation (block.getData(), (int) block.getSize());
          } },
        { "preset file", 1212, 100,
          [] (QuorvelleAudioProcessor& processor, const TemporaryHome& home, const juce::MemoryBlock& block)
          {
              // The file holds what a saved preset would: the block without its 8-byte header and
              // closing zero. Whether it loads depends on the mutation; either way nothing may break.
              const auto size = block.getSize() > 9 ? block.getSize() - 9 : 0;
              home.writePresetFile ("Fuzz/Mutant.xml", static_cast<const char*> (block.getData()) + std::min<size_t> (8, block.getSize()), size);

              processor.loadPreset ("Fuzz", "Mutant");
          } },
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path.what);
        TemporaryHome home;
        QuorvelleAudioProcessor processor;
        std::mt19937 random (path.seed);

        for (int round = 0; round < path.rounds; ++round)
        {
            path.restore (processor, home, mutate (validBlock (processor, random), random));
            expectEveryParameterInRange (processor);
        }
    }
}
