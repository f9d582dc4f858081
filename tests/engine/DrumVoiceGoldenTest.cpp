#include "engine/DrumVoice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
/** A small generator of its own, so the scenario is the same with every standard library. */
struct ScenarioRandom
{
    std::uint64_t state;

    std::uint64_t nextBits()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 11;
    }

    /** 0 to below 1. */
    double unit() { return (double) nextBits() * (1.0 / 9007199254740992.0); }

    /** lo to hi, both included. */
    int between (int lo, int hi) { return lo + (int) (nextBits() % (std::uint64_t) (hi - lo + 1)); }
};

/** FNV-1a over the bits of every value it is given. */
struct BitHash
{
    std::uint64_t value = 14695981039346656037ull;

    void add (float f)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof (bits));

        for (int i = 0; i < 4; ++i)
        {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

enum class Variation
{
    modulated, // the plug-in's defaults plus every per-sample modulation at full depth
    random,    // every parameter random, then audible
    noShaping, // random, with the wave folder and the distortion off
    lowRate    // random at 48 kHz, where the oscillators drop more harmonics
};

/** Renders one voice through a fixed, varied scenario and hashes every output bit: chunk sizes
    from 0 to beyond the limit, notes, pitch bend, parameter changes between chunks and the
    occasional reset. */
std::uint64_t renderScenario (int modeNumber, Variation variation, std::uint64_t seed)
{
    ScenarioRandom random { seed };
    const int rate = variation == Variation::lowRate ? 48000 : internalSampleRate;

    auto voice = std::make_unique<DrumVoice> (1 + (int) (seed % 4));
    voice->prepare (rate);

    if (variation == Variation::modulated)
    {
        const double defaults[numParameters] = {
            0.0, 0.5, 0.5, 0.5, 0.5, 0.0, 0.5, 0.5, 0.0, 0.5, 0.5, 0.82, 1.0, 0.0, 0.0, 0.5, 0.5,
            0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 0.5, 0.5,
            0.5, 0.5, 0.0, 0.0, 1.0, 0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0
        };

        for (int i = 0; i < numParameters; ++i)
            voice->setParameter (i, defaults[i]);

        for (int index : { 5, 8, 9, 26, 50 }) // full sweep, LFO depth, triangle, LFO to filter, click
            voice->setParameter (index, 1.0);
    }
    else
    {
        for (int i = 0; i < numParameters; ++i)
            voice->setParameter (i, random.unit());
    }

    const auto makeAudible = [&]
    {
        voice->setParameter (2, 0.4 + 0.6 * random.unit());  // Decay
        voice->setParameter (11, 0.6 + 0.4 * random.unit()); // Output
        voice->setParameter (12, 0.5 + 0.5 * random.unit()); // Velocity
        voice->setParameter (42, 0.4 * random.unit());       // DelayLeft, echoes within the scenario
        voice->setParameter (43, 0.4 * random.unit());       // DelayRight

        if (variation == Variation::noShaping)
        {
            voice->setParameter (36, 0.0);
            voice->setParameter (37, 0.0);
        }
    };

    if (variation != Variation::modulated)
        makeAudible();

    voice->setParameter (0, (modeNumber + 0.5) / 5.999); // kept for the whole scenario

    BitHash hash;
    float left[DrumVoice::maxRenderSamples + 1], right[DrumVoice::maxRenderSamples + 1];
    int rendered = 0;

    while (rendered < 40000)
    {
        const int event = random.between (0, 99);

        if (event < 12)
            voice->noteOn (random.between (24, 108), (float) random.unit());
        else if (event < 20)
            voice->pitchBend = (float) (2.0 * random.unit() - 1.0);
        else if (event < 34 && variation != Variation::modulated)
        {
            voice->setParameter (random.between (1, numParameters - 1), random.unit());
            makeAudible();
        }
        else if (event == 34)
            voice->resetState();

        const int pick = random.between (0, 19);
        const int count = pick == 0 ? 0 : (pick == 1 ? DrumVoice::maxRenderSamples
                                                     : (pick == 2 ? DrumVoice::maxRenderSamples + 1
                                                                  : random.between (1, 300)));

        for (int i = 0; i < count; ++i)
            left[i] = right[i] = 0.0f;

        voice->render (left, right, count);

        for (int i = 0; i < count; ++i)
        {
            hash.add (left[i]);
            hash.add (right[i]);
        }

        hash.add (voice->activityLevel.load());
        hash.add (voice->lfoDisplayValue.load());
        rendered += count <= DrumVoice::maxRenderSamples ? count : 0;
    }

    return hash.value;
}

std::string toHex (std::uint64_t value)
{
    char text[17];
    std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) value);
    return text;
}
} // namespace

// The engine's sound is fixed: sessions and presets made with it must render the same bits after
// any refactoring or optimisation, so this pins every output bit of a fixed scenario per mode.
// The hashes depend on the compiler's handling of std::pow (Clang calls exp2f for powers of two)
// and on the maths library, so they are recorded for GCC and Clang with glibc on x86-64; anywhere
// else the test reports the hashes it got instead of comparing them.
TEST (DrumVoiceGolden, EveryModeRendersExactlyTheBitsItWasVoicedWith)
{
    struct Case
    {
        int mode;
        Variation variation;
        std::uint64_t gccHash;
        std::uint64_t clangHash;
    };

    const Case cases[] = {
        { 0, Variation::modulated, 0xb75873ce22e52b60ull, 0xb75873ce22e52b60ull },
        { 0, Variation::random, 0x4e4895b9e2ce4b0full, 0x61c94a0482569c5eull },
        { 0, Variation::noShaping, 0xa8424b74f40d36dcull, 0x22a58223dbeb649eull },
        { 0, Variation::lowRate, 0x376e2d999d516a92ull, 0xe4580c3cba16514cull },
        { 1, Variation::modulated, 0x990799d3cb17cbfcull, 0x990799d3cb17cbfcull },
        { 1, Variation::random, 0xff94a962b2623e67ull, 0x52f3d3482bd16245ull },
        { 1, Variation::noShaping, 0xc79bfced4f0ad36full, 0x82e917125abe83e2ull },
        { 1, Variation::lowRate, 0x3112e93e185ee9c2ull, 0xd8892e9b2b82a39cull },
        { 2, Variation::modulated, 0x5dc2fe5deea0a6f3ull, 0x5dc2fe5deea0a6f3ull },
        { 2, Variation::random, 0xbb3f7ad2a729f253ull, 0x57869253f4e20f59ull },
        { 2, Variation::noShaping, 0x995659c347a8634aull, 0xa79ce3ee59a8dec3ull },
        { 2, Variation::lowRate, 0x3dc7c2e483fb8504ull, 0x14b93cccb96c1b23ull },
        { 3, Variation::modulated, 0x431400cb90537d30ull, 0x431400cb90537d30ull },
        { 3, Variation::random, 0x8ecda182f4016c8full, 0x52bb397146e2bdc1ull },
        { 3, Variation::noShaping, 0xae439b964d0abc68ull, 0x58f071bf8c68c92aull },
        { 3, Variation::lowRate, 0xcfc793be4a2d7fb0ull, 0xe86993dda327272dull },
        { 4, Variation::modulated, 0xc0de73bc2430fae3ull, 0xc0de73bc2430fae3ull },
        { 4, Variation::random, 0x68ae4ac2a3d4458eull, 0xfac2c7b05bd115a6ull },
        { 4, Variation::noShaping, 0xee8192b1104b59a6ull, 0x2e031521cdfd1282ull },
        { 4, Variation::lowRate, 0x79c3f9a84dc9f9f5ull, 0xa65de6f8c4dc8696ull },
        { 5, Variation::modulated, 0xec188bc903b0a57cull, 0xec188bc903b0a57cull },
        { 5, Variation::random, 0xd1317bb6f2e427a6ull, 0xc70e6ef2f7db0fbfull },
        { 5, Variation::noShaping, 0x7b5f9bad0ae2627bull, 0x9caea85ce66a80ecull },
        { 5, Variation::lowRate, 0xa2b4d58797db3583ull, 0x5ebcd46b1038d361ull },
    };

#if defined(__GLIBC__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    constexpr bool recorded = true;
#else
    constexpr bool recorded = false;
#endif

    std::string report;

    for (const auto& c : cases)
    {
        const auto seed = 1000u * (unsigned) c.mode + (unsigned) c.variation;
        const auto hash = renderScenario (c.mode, c.variation, seed);

#if defined(__clang__)
        const auto expected = c.clangHash;
#else
        const auto expected = c.gccHash;
#endif

        if (recorded)
            EXPECT_EQ (toHex (hash), toHex (expected)) << "mode " << c.mode << ", variation " << (int) c.variation;
        else
            report += "mode " + std::to_string (c.mode) + ", variation " + std::to_string ((int) c.variation)
                      + ": " + toHex (hash) + "\n";
    }

    if (! recorded)
        GTEST_SKIP() << "no hashes recorded for this compiler and maths library; these are:\n" << report;
}
