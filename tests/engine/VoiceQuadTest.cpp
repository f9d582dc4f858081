#include "engine/VoiceQuad.h"

#include "engine/InstructionSet.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace
{
    using Voices = std::array<std::unique_ptr<DrumVoice>, VoiceQuad::numVoices>;

    Voices makeVoices (int rate)
    {
        Voices voices;

        for (int v = 0; v < VoiceQuad::numVoices; ++v)
        {
            voices[(size_t) v] = std::make_unique<DrumVoice> (v + 1);
            voices[(size_t) v]->prepare (rate);
        }

        return voices;
    }

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }
}

// Four voices rendered together must give each voice the very bits it gives alone: the same
// scenario runs on four voices rendered one by one and on four rendered as a quad, with every
// parameter shared (as the processor routes them) and notes, velocities and pitch bends differing
// per voice, across every mode, LFO shape, click switch and effect stage.
TEST (VoiceQuad, RendersEachVoiceBitForBitAsItRendersAlone)
{
    for (std::uint64_t seed = 1; seed <= 48; ++seed)
    {
        ScenarioRandom random { seed * 7919 };
        // Now and then a rate so low that the delay lines (ten seconds long) wrap around.
        const int rate = seed % 3 == 0 ? 48000 : (seed % 8 == 5 ? 500 : internalSampleRate);
        auto alone = makeVoices (rate);
        auto together = makeVoices (rate);

        const auto setEverywhere = [&] (int index, double value)
        {
            for (auto* voices : { &alone, &together })
                for (auto& voice : *voices)
                    voice->setParameter (index, value);
        };

        for (int index = 0; index < numParameters; ++index)
            setEverywhere (index, random.unit());

        setEverywhere (0, modeValue ((int) (seed % 6)));
        setEverywhere (2, 0.4 + 0.6 * random.unit()); // Decay: audible
        setEverywhere (11, 0.8);                      // Output
        setEverywhere (42, 0.2 * random.unit());      // echoes within the scenario
        setEverywhere (43, 0.2 * random.unit());

        if (seed % 4 == 0)
            for (int index : { 36, 37 }) // no folder or distortion half of the time
                setEverywhere (index, 0.0);

        if (seed % 8 == 1)
            setEverywhere (38, 0.3); // rate reduction on

        const ScopedInstructionSet limited ((seed / 2) % 2 == 0 ? InstructionSet::baseline : InstructionSet::supported());

        float outputs[2][VoiceQuad::numVoices][2][DrumVoice::maxRenderSamples];
        int rendered = 0;

        while (rendered < 12000)
        {
            const int event = random.between (0, 99);

            if (event < 10)
            {
                const int v = random.between (0, VoiceQuad::numVoices - 1);
                const int note = random.between (24, 108);
                const auto velocity = (float) random.unit();
                alone[(size_t) v]->noteOn (note, velocity);
                together[(size_t) v]->noteOn (note, velocity);
            }
            else if (event < 15)
            {
                const auto bend = (float) (2.0 * random.unit() - 1.0);

                for (auto* voices : { &alone, &together })
                    for (auto& voice : *voices)
                        voice->pitchBend = bend;
            }
            else if (event < 22)
            {
                // Any parameter but the mode and the effect switches, which the quad shares.
                int index = random.between (1, numParameters - 1);
                index = index == 36 || index == 37 || index == 38 ? 1 : index;
                setEverywhere (index, random.unit());
            }
            else if (event == 22)
            {
                for (auto* voices : { &alone, &together })
                    for (auto& voice : *voices)
                        voice->resetState();
            }

            const int pick = random.between (0, 9);
            const int count = pick == 0 ? 0 : (pick == 1 ? DrumVoice::maxRenderSamples : random.between (1, 200));

            DrumVoice* const quad[VoiceQuad::numVoices] = { together[0].get(), together[1].get(), together[2].get(), together[3].get() };
            ASSERT_TRUE (VoiceQuad::canRenderTogether (quad));

            float* const lefts[VoiceQuad::numVoices] = { outputs[1][0][0], outputs[1][1][0], outputs[1][2][0], outputs[1][3][0] };
            float* const rights[VoiceQuad::numVoices] = { outputs[1][0][1], outputs[1][1][1], outputs[1][2][1], outputs[1][3][1] };
            VoiceQuad::render (quad, lefts, rights, count);

            for (int v = 0; v < VoiceQuad::numVoices; ++v)
                alone[(size_t) v]->render (outputs[0][v][0], outputs[0][v][1], count);

            for (int v = 0; v < VoiceQuad::numVoices; ++v)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < count; ++i)
                        ASSERT_TRUE (sameBits (outputs[0][v][channel][i], outputs[1][v][channel][i]))
                            << "seed " << seed << ", voice " << v << ", channel " << channel << ", sample " << i
                            << " of " << count << " after " << rendered << ": " << outputs[0][v][channel][i]
                            << " alone, " << outputs[1][v][channel][i] << " together";

                ASSERT_TRUE (sameBits (alone[(size_t) v]->activityLevel.load(), together[(size_t) v]->activityLevel.load()));
                ASSERT_TRUE (sameBits (alone[(size_t) v]->lfoDisplayValue.load(), together[(size_t) v]->lfoDisplayValue.load()));
            }

            rendered += count;
        }
    }
}

TEST (VoiceQuad, VoicesWithDifferentModesOrSwitchesAreNotRenderedTogether)
{
    struct Case
    {
        const char* name;
        int index;
        double value;
    };

    const Case cases[] = {
        { "another mode", 0, modeValue (3) },
        { "another LFO shape", 9, 0.0 },
        { "the click switched", 50, 1.0 },
        { "the folder on", 36, 0.5 },
        { "the distortion on", 37, 0.5 },
        { "the rate reduction on", 38, 0.2 },
    };

    for (const auto& c : cases)
    {
        auto voices = makeVoices (internalSampleRate);

        for (auto& voice : voices)
            for (int index = 0; index < numParameters; ++index)
                voice->setParameter (index, parameterDefaults[index]);

        DrumVoice* const quad[VoiceQuad::numVoices] = { voices[0].get(), voices[1].get(), voices[2].get(), voices[3].get() };
        ASSERT_TRUE (VoiceQuad::canRenderTogether (quad));

        voices[2]->setParameter (c.index, c.value);
        EXPECT_FALSE (VoiceQuad::canRenderTogether (quad)) << c.name;
    }
}
