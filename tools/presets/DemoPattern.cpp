#include "DemoPattern.h"

#include "PresetRenderer.h"

namespace
{
    constexpr double bpm = 120.0;
    constexpr int stepsPerBar = 16;
    constexpr int bars = 8;

    /** One part: a preset, the bars it plays in, its sixteenth-note steps ('x' loud, 'o' soft,
        '.' rest) repeated every bar, and its level in the mix. */
    struct Part
    {
        const char* preset;
        int firstBar, lastBar;
        const char* steps;
        float gain;
    };

    // Two bars each of a club groove, a snare groove with a tom fill, a deep groove with
    // cowbell, and a harder groove with effects.
    const Part parts[] = {
        { "Kicks - Hard/Berlin Club Kick",  0, 3, "x...x...x...x...", 0.9f },
        { "Hats - Closed/Tight Closed Hat", 0, 1, "..x...x...x...x.", 0.8f },
        { "Claps/Classic Clap",             0, 1, "....x.......x...", 0.8f },
        { "Snares/Tight Studio Snare",      2, 3, "....x.......x..o", 0.8f },
        { "Hats - Open/Open Hat",           2, 3, "..x...x...x...x.", 0.6f },
        { "Toms/Mid Tom",                   3, 3, "............x.x.", 0.7f },
        { "Toms/Low Tom",                   3, 3, ".............x.x", 0.7f },
        { "Kicks - Deep/Deep Sub Boom",     4, 5, "x.......x.....x.", 0.9f },
        { "Percussion/Cowbell",             4, 5, "..x..x....x..x..", 0.5f },
        { "Hats - Closed/Sizzle Hat",       4, 5, "xoxoxoxoxoxoxoxo", 0.6f },
        { "Claps/Big Room Clap",            4, 5, "....x.......x...", 0.8f },
        { "Kicks - Hard/Warehouse Thump",   6, 7, "x...x...x...x...", 0.9f },
        { "Snares/Crack Snare",             6, 7, "....x.......x...", 0.8f },
        { "Percussion/Conga Slap",          6, 7, "...x..x...x.x...", 0.5f },
        { "Hats - Closed/Metal Tick",       6, 7, "x.xxx.xxx.xxx.xx", 0.5f },
        { "FX/Laser Zap",                   6, 6, "x...............", 0.6f },
        { "FX/Riser Blip",                  7, 7, "........x.......", 0.6f },
    };
}

juce::AudioBuffer<float> renderDemoPattern (const juce::File& libraryFolder, double sampleRate)
{
    const auto stepSamples = (int) (sampleRate * 60.0 / bpm / 4.0);
    const auto length = (bars * stepsPerBar + 8) * stepSamples; // a little room for the last tails
    juce::AudioBuffer<float> mix (2, length);
    mix.clear();

    for (const auto& part : parts)
    {
        const auto file = libraryFolder.getChildFile (part.preset).withFileExtension ("xml");
        juce::MemoryBlock preset;

        if (! file.loadFileAsData (preset))
            continue;

        juce::MidiBuffer events;

        for (int bar = part.firstBar; bar <= part.lastBar; ++bar)
            for (int step = 0; step < stepsPerBar; ++step)
                if (part.steps[step] == 'x' || part.steps[step] == 'o')
                    events.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) (part.steps[step] == 'x' ? 110 : 70)),
                                     (bar * stepsPerBar + step) * stepSamples);

        const auto audio = PresetRenderer::renderEvents (preset, events, sampleRate, length);

        for (int channel = 0; channel < 2; ++channel)
            mix.addFrom (channel, 0, audio, channel, 0, length, part.gain);
    }

    const auto peak = std::max (mix.getMagnitude (0, 0, length), mix.getMagnitude (1, 0, length));

    if (peak > 0.0f)
        mix.applyGain (juce::Decibels::decibelsToGain (-1.0f) / peak);

    return mix;
}
