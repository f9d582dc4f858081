#include "engine/DrumVoice.h"
#include "engine/InstructionSet.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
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
        for (int i = 0; i < numParameters; ++i)
            voice->setParameter (i, parameterDefaults[i]);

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

    voice->setParameter (0, modeValue (modeNumber)); // kept for the whole scenario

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
// and on the maths library, so they are recorded for GCC and Clang with glibc on x86-64, and for
// the Windows module's MinGW-w64 GCC, whose own maths library (libmingwex) rounds powf, expf and
// sinf differently from glibc's and takes tanh from the system's msvcrt.dll (taken under Wine,
// whose msvcrt.dll is its own). Anywhere else the test reports the hashes it got instead.
TEST (DrumVoiceGolden, EveryModeRendersExactlyTheBitsItWasVoicedWith)
{
    struct Case
    {
        int mode;
        Variation variation;
        std::uint64_t gccHash;
        std::uint64_t clangHash;
        std::uint64_t windowsHash;
    };

    const Case cases[] = {
        { 0, Variation::modulated, 0xebfb694f8a53cb0cull, 0xebfb694f8a53cb0cull, 0x80c71c3fdbf51a38ull },
        { 0, Variation::random, 0x883f38c475a7faa3ull, 0xf522c65b7a25d0f4ull, 0xa09633692d4ee7fdull },
        { 0, Variation::noShaping, 0xa293ce7e89017e0eull, 0xdda60904cb3793feull, 0x8acd874949a01608ull },
        { 0, Variation::lowRate, 0x500b10a2f8108d66ull, 0x1cb286179600377full, 0x3fc39b5aa865ef0full },
        { 1, Variation::modulated, 0x5b9b3c91f9fa0754ull, 0x5b9b3c91f9fa0754ull, 0xf1bb75f399745534ull },
        { 1, Variation::random, 0x2150824636855217ull, 0x82ff47ac031de963ull, 0x76fcda7575b46b02ull },
        { 1, Variation::noShaping, 0xb4b94383043ea416ull, 0xb5618b5537bc2813ull, 0xfa292f21d7d99675ull },
        { 1, Variation::lowRate, 0x0e9686644e5d5296ull, 0xc1a0771b55d38c22ull, 0xec9bd45260f21583ull },
        { 2, Variation::modulated, 0x1ad73383279b2bffull, 0x1ad73383279b2bffull, 0x04b9ce83983f7103ull },
        { 2, Variation::random, 0x04370b1e4ac7b09cull, 0x83d31552d78e4773ull, 0x363cbca987741ec5ull },
        { 2, Variation::noShaping, 0xb9a91505720e5e3aull, 0xbe3a77f26c7bc938ull, 0x01d79d4b97a5511full },
        { 2, Variation::lowRate, 0xdf1d62dfacf9e765ull, 0x96ae7708f7c57e04ull, 0x0b0ed1ad05da8018ull },
        { 3, Variation::modulated, 0xfc0fc9ad2d2f2c00ull, 0xfc0fc9ad2d2f2c00ull, 0xf4e157f6a21cb530ull },
        { 3, Variation::random, 0xb33a195864e416baull, 0x4127e6250779efc8ull, 0xcee360b71fa98733ull },
        { 3, Variation::noShaping, 0xab3f629eae95fa29ull, 0xba32f62623a23366ull, 0x25835f8740795e03ull },
        { 3, Variation::lowRate, 0x05fadea896cb5b18ull, 0x4a35646b3e6ccf74ull, 0x3d053a07ca8e4261ull },
        { 4, Variation::modulated, 0x4db85d4a59d4e7b3ull, 0x4db85d4a59d4e7b3ull, 0xfc089876836eb2e3ull },
        { 4, Variation::random, 0x11313d6a444aa844ull, 0x7d3f7b2a513ff199ull, 0x68fd77629a1d0bc6ull },
        { 4, Variation::noShaping, 0xc46f161575f33be3ull, 0xcc85aac0633642cfull, 0x7f3cd8673080a576ull },
        { 4, Variation::lowRate, 0x2cc78a2018bd89c9ull, 0xd701f887ccb49706ull, 0x879c7e801d3fcf77ull },
        { 5, Variation::modulated, 0x8e6845d33bb950acull, 0x8e6845d33bb950acull, 0x5a46fd826875fe64ull },
        { 5, Variation::random, 0xb667435862bfb97cull, 0xedcac64144782b14ull, 0xca72a0a82cea0406ull },
        { 5, Variation::noShaping, 0x9699d806963c61d1ull, 0x8ab61bae19c827cbull, 0xd8e90f25f2768c01ull },
        { 5, Variation::lowRate, 0x3f9ff9e432395330ull, 0x9e9349ca7a0709bdull, 0xbb3ce4825ceb5591ull },
    };

#if defined(__GLIBC__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    constexpr bool recorded = true;
#elif defined(__MINGW64__) && defined(__GNUC__) && ! defined(__clang__)
    constexpr bool recorded = true;
#else
    constexpr bool recorded = false;
#endif

    std::string report;

    for (const auto& c : cases)
    {
        const auto seed = 1000u * (unsigned) c.mode + (unsigned) c.variation;

#if defined(__MINGW64__)
        const auto expected = c.windowsHash;
#elif defined(__clang__)
        const auto expected = c.clangHash;
#else
        const auto expected = c.gccHash;
#endif

        // Every instruction set the processor offers renders the same bits.
        for (const auto level : levelsToTest())
        {
            const auto hash = [&]
            {
                const ScopedInstructionSet limited (level);
                return renderScenario (c.mode, c.variation, seed);
            }();

            if (recorded)
                EXPECT_EQ (toHex (hash), toHex (expected)) << "mode " << c.mode << ", variation " << (int) c.variation
                                                           << ", " << levelName (level);
            else
                report += "mode " + std::to_string (c.mode) + ", variation " + std::to_string ((int) c.variation)
                          + ", " + levelName (level) + ": " + toHex (hash) + "\n";
        }
    }

    if (! recorded)
        GTEST_SKIP() << "no hashes recorded for this compiler and maths library; these are:\n" << report;
}
