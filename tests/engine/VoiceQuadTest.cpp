#include "engine/VoiceQuad.h"

#include "engine/InstructionSet.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr int numVoices = VoiceQuad::numVoices;
    using Voices = std::array<std::unique_ptr<DrumVoice>, numVoices>;

    Voices makeVoices (int rate)
    {
        Voices voices;

        for (int v = 0; v < numVoices; ++v)
        {
            voices[(size_t) v] = std::make_unique<DrumVoice> (v + 1);
            voices[(size_t) v]->prepare (rate);
        }

        return voices;
    }

    std::uint64_t bitsOf (double x)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    std::uint64_t bitsOf (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    /** Everything a voice carries from one render to the next but its delay lines, each value by
        its bits and its name. */
    std::vector<std::pair<std::string, std::uint64_t>> stateOf (const DrumVoice& voice)
    {
        std::vector<std::pair<std::string, std::uint64_t>> state;
        const auto add = [&] (const std::string& name, auto value) { state.emplace_back (name, bitsOf (value)); };
        const auto addFilter = [&] (const std::string& name, const BiquadFilter& filter)
        {
            add (name + ".x1", filter.x1);
            add (name + ".x2", filter.x2);
            add (name + ".y1", filter.y1);
            add (name + ".y2", filter.y2);
        };
        const auto addOscillator = [&] (const std::string& name, const Oscillator& oscillator)
        {
            add (name + ".phase", oscillator.phase);
            add (name + ".phaseIncrement", oscillator.phaseIncrement);
            add (name + ".frequency", oscillator.frequency);
            add (name + ".lastOutput", oscillator.lastOutput);
        };
        const auto addEnvelope = [&] (const std::string& name, const DecayEnvelope& envelope)
        {
            add (name + ".value", envelope.value);
            add (name + ".out", envelope.out);
        };

        addOscillator ("osc1", voice.osc1);
        addOscillator ("osc2", voice.osc2);
        add ("lfo.phase", voice.lfo.phase);
        addFilter ("toneFilter1", voice.toneFilter1);
        addFilter ("toneFilter2", voice.toneFilter2);
        add ("toneFilter1.cutoffHz", voice.toneFilter1.cutoffHz);
        add ("toneFilter2.cutoffHz", voice.toneFilter2.cutoffHz);
        add ("toneGuard.inputPeak", voice.toneGuard.getInputPeak());
        add ("toneGuard.holding", voice.toneGuard.isHolding() ? 1.0 : 0.0);
        addEnvelope ("sweepEnv", voice.sweepEnv);
        addEnvelope ("ampEnv", voice.ampEnv);
        addEnvelope ("clickEnv", voice.clickEnv);
        add ("shNoise.state", (double) voice.shNoise.state);
        add ("noise.state", (double) voice.noise.state);
        add ("shValue", voice.shValue);
        addFilter ("lfoSmoother", voice.lfoSmoother);
        addFilter ("outputFilter", voice.outputFilter);
        addFilter ("fx.hiPass", voice.fx.hiPass);
        addFilter ("fx.lowShelf", voice.fx.lowShelf);
        addFilter ("fx.highShelf", voice.fx.highShelf);
        add ("fx.reduxPhase", voice.fx.reduxPhase);
        add ("fx.reduxHeld", voice.fx.reduxHeld);
        addFilter ("delay.lowPassL", voice.delay.lowPassL);
        addFilter ("delay.lowPassR", voice.delay.lowPassR);
        add ("feedbackSample", voice.feedbackSample);
        add ("lfoValue", voice.lfoValue);
        add ("activityLevel", voice.activityLevel.load());
        add ("lfoDisplayValue", voice.lfoDisplayValue.load());

        for (int index = 0; index < numParameters; ++index)
            add ("rawParams[" + std::to_string (index) + "]", voice.rawParams[index]);

        add ("delay.left.write", (double) voice.delay.getWritePosition (false));
        add ("delay.right.write", (double) voice.delay.getWritePosition (true));
        return state;
    }

    bool sameDelayLines (const DrumVoice& a, const DrumVoice& b)
    {
        const auto bytes = (size_t) a.delay.getLineLength() * sizeof (float);
        return a.delay.getLineLength() == b.delay.getLineLength()
               && std::memcmp (a.delay.getLine (false), b.delay.getLine (false), bytes) == 0
               && std::memcmp (a.delay.getLine (true), b.delay.getLine (true), bytes) == 0;
    }

    /** The first difference between two states, or nothing. */
    std::string firstDifference (const DrumVoice& expected, const DrumVoice& actual)
    {
        const auto a = stateOf (expected), b = stateOf (actual);

        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].second != b[i].second)
                return a[i].first;

        return {};
    }

    // The parameters that four voices rendered together may hold apart: all but the mode, the
    // LFO shape, the click switch and which effect stages are on.
    constexpr int ownParameters[] = { 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                      24, 25, 26, 27, 28, 29, 30, 39, 40, 41, 42, 43, 44, 45, 46, 47, 49 };

    /** Throws the tone filter's memory far beyond anything its input gives, as a runaway does:
        its guard takes over and holds the filter from then on. */
    void startRunaway (DrumVoice& voice)
    {
        voice.toneFilter1.y1 = 1.0e6f;
        voice.toneFilter1.y2 = -1.0e6f;
    }
}

// Four voices rendered together must give each voice the very bits it gives alone, and leave
// each in the very state it reaches alone. The voices differ in everything they may: their own
// parameter values (some delays at full feedback beside delays that decay, and some switching
// between the two), notes, velocities and pitch bends; their noise and echoes out of step (voice
// 0 played alone first, as mono play before a switch to poly); on some rounds one voice's tone
// filter held by its guard after a runaway, or one voice recovering from a value that is not a
// number.
TEST (VoiceQuad, EachLaneRendersAndEndsExactlyAsItsVoiceAlone)
{
    for (std::uint64_t seed = 1; seed <= 36; ++seed)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed));
        ScenarioRandom random { seed * 7919 };
        // Now and then a rate so low that the delay lines (ten seconds long) wrap around.
        const int rate = seed % 3 == 0 ? 48000 : (seed % 8 == 5 ? 500 : internalSampleRate);
        auto alone = makeVoices (rate);
        auto together = makeVoices (rate);

        const auto setOn = [&] (int v, int index, double value)
        {
            alone[(size_t) v]->setParameter (index, value);
            together[(size_t) v]->setParameter (index, value);
        };
        const auto setEverywhere = [&] (int index, double value)
        {
            for (int v = 0; v < numVoices; ++v)
                setOn (v, index, value);
        };

        for (int index = 0; index < numParameters; ++index)
            setEverywhere (index, random.unit());

        setEverywhere (0, modeValue ((int) (seed % 6)));

        if (seed % 4 == 0)
            for (int index : { 36, 37 }) // no folder or distortion a quarter of the time
                setEverywhere (index, 0.0);

        setEverywhere (38, seed % 8 == 1 ? 0.3 : 1.0); // the rate reduction on or off for all

        const auto setOwn = [&] (int v)
        {
            for (const int index : ownParameters)
                setOn (v, index, random.unit());

            setOn (v, 2, 0.4 + 0.6 * random.unit());  // Decay: audible
            setOn (v, 11, 0.5 + 0.5 * random.unit()); // Output
            setOn (v, 42, 0.2 * random.unit());       // echoes within the scenario
            setOn (v, 43, 0.2 * random.unit());

            if (random.unit() < 0.4)
                setOn (v, 44, 1.0); // DelayFb: a loop at full feedback beside loops that decay

            for (const int index : { 36, 37 }) // each voice's own fold and drive, where they are on
                if (alone[(size_t) v]->rawParams[index] > 0.0f)
                    setOn (v, index, 0.05 + 0.95 * random.unit());
        };

        for (int v = 0; v < numVoices; ++v)
            setOwn (v);

        const int runawayVoice = seed % 3 == 1 ? (int) (seed % numVoices) : -1;

        const auto canTogether = [&]
        {
            DrumVoice* const quad[numVoices] = { together[0].get(), together[1].get(), together[2].get(), together[3].get() };
            return VoiceQuad::canRenderTogether (quad);
        };
        ASSERT_TRUE (canTogether());

        const ScopedInstructionSet limited ((seed / 2) % 2 == 0 ? InstructionSet::baseline : InstructionSet::supported());

        // Mono play first: voice 0's noise, echoes and envelopes run ahead of the others'.
        const int monoPieces = random.between (1, 9);

        for (auto* voices : { &alone, &together })
        {
            (*voices)[0]->noteOn (60, 0.9f);
            std::vector<float> left (DrumVoice::maxRenderSamples), right (DrumVoice::maxRenderSamples);

            for (int i = 0; i < monoPieces; ++i)
                (*voices)[0]->render (left.data(), right.data(), 777);
        }

        if (runawayVoice >= 0)
        {
            startRunaway (*alone[(size_t) runawayVoice]);
            startRunaway (*together[(size_t) runawayVoice]);
        }

        float outputs[2][numVoices][2][DrumVoice::maxRenderSamples];
        int rendered = 0;
        const bool poisonOne = seed % 5 == 2;
        int poisoned = -1;
        bool sawRunawayHeld = false, sawRecovery = false;

        while (rendered < 12000)
        {
            const int event = random.between (0, 99);
            const int v = random.between (0, numVoices - 1);

            if (event < 10)
            {
                const int note = random.between (24, 108);
                const auto velocity = (float) random.unit();
                alone[(size_t) v]->noteOn (note, velocity);
                together[(size_t) v]->noteOn (note, velocity);
            }
            else if (event < 15)
            {
                const auto bend = (float) (2.0 * random.unit() - 1.0);
                alone[(size_t) v]->pitchBend = bend;
                together[(size_t) v]->pitchBend = bend;
            }
            else if (event < 22)
            {
                const int index = ownParameters[random.between (0, (int) std::size (ownParameters) - 1)];
                const double value = index == 44 && random.unit() < 0.5 ? 1.0 : random.unit(); // into and out of full feedback

                // Half of the changes are moved as automation moves them: filter settings glide.
                if (event % 2 == 0)
                {
                    setOn (v, index, value);
                }
                else
                {
                    alone[(size_t) v]->moveParameter (index, value);
                    together[(size_t) v]->moveParameter (index, value);
                }
            }
            else if (event == 22 && v != runawayVoice)
            {
                alone[(size_t) v]->resetState();
                together[(size_t) v]->resetState();
            }

            const int pick = random.between (0, 9);
            const int count = pick == 0 ? 0 : (pick == 1 ? DrumVoice::maxRenderSamples : random.between (1, 200));

            if (poisonOne && poisoned < 0 && rendered > 6000 && count > 0)
            {
                // A value that is not a number in one voice's filter: that voice alone recovers.
                poisoned = v;
                alone[(size_t) v]->outputFilter.y1 = std::numeric_limits<float>::quiet_NaN();
                together[(size_t) v]->outputFilter.y1 = std::numeric_limits<float>::quiet_NaN();
            }

            ASSERT_TRUE (canTogether());
            DrumVoice* const quad[numVoices] = { together[0].get(), together[1].get(), together[2].get(), together[3].get() };
            float* const lefts[numVoices] = { outputs[1][0][0], outputs[1][1][0], outputs[1][2][0], outputs[1][3][0] };
            float* const rights[numVoices] = { outputs[1][0][1], outputs[1][1][1], outputs[1][2][1], outputs[1][3][1] };
            VoiceQuad::render (quad, lefts, rights, count);

            for (int voice = 0; voice < numVoices; ++voice)
                alone[(size_t) voice]->render (outputs[0][voice][0], outputs[0][voice][1], count);

            for (int voice = 0; voice < numVoices; ++voice)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < count; ++i)
                        ASSERT_EQ (bitsOf (outputs[0][voice][channel][i]), bitsOf (outputs[1][voice][channel][i]))
                            << "voice " << voice << ", channel " << channel << ", sample " << i << " of " << count
                            << " after " << rendered << ": " << outputs[0][voice][channel][i] << " alone, "
                            << outputs[1][voice][channel][i] << " together";

                ASSERT_EQ (firstDifference (*alone[(size_t) voice], *together[(size_t) voice]), "")
                    << "voice " << voice << " after " << rendered + count;
            }

            if (poisoned >= 0 && ! sawRecovery)
                sawRecovery = std::all_of (outputs[1][poisoned][0], outputs[1][poisoned][0] + count, [] (float x) { return x == 0.0f; });

            sawRunawayHeld = sawRunawayHeld || (runawayVoice >= 0 && together[(size_t) runawayVoice]->toneGuard.isHolding());
            rendered += count;
        }

        EXPECT_EQ (sawRunawayHeld, runawayVoice >= 0) << "the scenario holds a runaway on one voice, or on none";
        EXPECT_EQ (sawRecovery, poisonOne) << "the scenario makes one voice recover from a NaN, or none";

        // Ten seconds of line hold every echo written in the scenario.
        for (int voice = 0; voice < numVoices; ++voice)
            EXPECT_TRUE (sameDelayLines (*alone[(size_t) voice], *together[(size_t) voice])) << "voice " << voice;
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

        DrumVoice* const quad[numVoices] = { voices[0].get(), voices[1].get(), voices[2].get(), voices[3].get() };
        ASSERT_TRUE (VoiceQuad::canRenderTogether (quad));

        voices[2]->setParameter (c.index, c.value);
        EXPECT_FALSE (VoiceQuad::canRenderTogether (quad)) << c.name;
    }
}
