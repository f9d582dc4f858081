#include "DemoPattern.h"

#include "PresetRenderer.h"

#include <cstring>

namespace
{
    constexpr double bpm = 120.0;
    constexpr int stepsPerBar = 16;
    constexpr int bars = 8;

    /** One part: a preset, the bars it plays in, and its sixteenth-note steps from its first bar
        on ('X' an accent at velocity 127, 'x' a normal hit at 100, 'o' a ghost note at 45, '.' a
        rest), repeated when the part runs longer than the steps. */
    struct Part
    {
        const char* preset;
        int firstBar, lastBar;
        const char* steps;
    };

    // Two bars each of a club groove, a backbeat with ghost notes and a tom fill, a deep groove
    // with cowbell, and a harder groove that ends in a snare roll. The library's presets are
    // balanced by loudness, so the parts play at their own levels.
    const Part parts[] = {
        { "Kicks - Hard/Berlin Club Kick",  0, 3, "X...x...X...x..." },
        { "Hats - Closed/Tight Closed Hat", 0, 1, "x.o.X.o.x.o.X.oo" },
        { "Claps/Classic Clap",             0, 1, "....X.......X..." },
        { "Snares/Tight Studio Snare",      2, 3, "....X..o.o..X..o" "....X..o.o..X..." },
        { "Hats - Open/Open Hat",           2, 3, "..x...x...x...x." "..x...x...x....." },
        { "Toms/High Tom",                  3, 3, "........xx......" },
        { "Toms/Mid Tom",                   3, 3, "..........xx...." },
        { "Toms/Low Tom",                   3, 3, "............xx.." },
        { "Toms/Floor Tom",                 3, 3, "..............xX" },
        { "Kicks - Deep/Deep Sub Boom",     4, 5, "X.......x.....x." },
        { "Percussion/Cowbell",             4, 5, "..x..x....x..X.." },
        { "Hats - Closed/Sizzle Hat",       4, 5, "xoxoXoxoxoxoXoxo" },
        { "Claps/Big Room Clap",            4, 5, "....X.......X..." },
        { "Kicks - Hard/Warehouse Thump",   6, 7, "X...x...X...x..." "X...x...X...x.xx" },
        { "Snares/Crack Snare",             6, 7, "....X.......X..." "....X...ooooxxXX" },
        { "Percussion/Conga Slap",          6, 7, "...x..o...x.o..." },
        { "Hats - Closed/Metal Tick",       6, 7, "x.xXx.xxx.xXx.xx" },
        { "FX/Laser Zap",                   6, 6, "X..............." },
        { "FX/Riser Blip",                  7, 7, "x..............." },
    };

    int velocityOf (char step)
    {
        return step == 'X' ? 127 : step == 'x' ? 100 : step == 'o' ? 45 : 0;
    }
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

        std::vector<PresetRenderer::Hit> hits;
        const auto numSteps = (int) std::strlen (part.steps);

        for (int step = 0; step < (part.lastBar - part.firstBar + 1) * stepsPerBar; ++step)
            if (const auto velocity = velocityOf (part.steps[step % numSteps]); velocity > 0)
                hits.push_back ({ (double) ((part.firstBar * stepsPerBar + step) * stepSamples) / sampleRate, velocity });

        const auto audio = PresetRenderer::renderHits (preset, hits, sampleRate, length);

        for (int channel = 0; channel < 2; ++channel)
            mix.addFrom (channel, 0, audio, channel, 0, length);
    }

    const auto peak = std::max (mix.getMagnitude (0, 0, length), mix.getMagnitude (1, 0, length));

    if (peak > 0.0f)
        mix.applyGain (juce::Decibels::decibelsToGain (-1.0f) / peak);

    return mix;
}
