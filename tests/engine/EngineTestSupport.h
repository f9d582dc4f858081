#pragma once

#include "engine/InstructionSet.h"

#include <cstdint>
#include <cstring>
#include <vector>

constexpr double pi = 3.141592653589793;

/** FNV-1a over the bits of every float it is given, low byte first: recorded hashes of output
    bits depend on this order, so it must never change.
*/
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

/** The BitHash of every sample, in order. */
inline std::uint64_t bitHash (const std::vector<float>& samples)
{
    BitHash hash;

    for (const float s : samples)
        hash.add (s);

    return hash.value;
}

/** A deterministic broadband signal in -amplitude..amplitude; each seed gives its own sequence. */
inline std::vector<float> noiseSignal (int length, unsigned seed, float amplitude = 1.0f)
{
    std::vector<float> signal ((size_t) length);
    unsigned state = seed;

    for (auto& s : signal)
    {
        state = state * 1664525u + 1013904223u;
        s = ((float) (state >> 8) / 8388608.0f - 1.0f) * amplitude;
    }

    return signal;
}

/** length zeros with a single 1 at index where. */
inline std::vector<float> impulseAt (int length, int where)
{
    std::vector<float> samples ((size_t) length, 0.0f);
    samples[(size_t) where] = 1.0f;
    return samples;
}

/** A small random generator of the tests' own, so that a scenario is the same with every
    standard library. */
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

/** The normalised Mode value that selects a mode letter's number (A = 0 ... F = 5). */
inline double modeValue (int modeNumber)
{
    return (modeNumber + 0.5) / 5.999;
}

/** Limits the engine to an instruction set level for its lifetime, then restores the one before,
    also when a failed assertion leaves the test early. */
class ScopedInstructionSet
{
public:
    explicit ScopedInstructionSet (InstructionSet::Level level) { InstructionSet::limitTo (level); }
    ~ScopedInstructionSet() { InstructionSet::limitTo (previous); }

    ScopedInstructionSet (const ScopedInstructionSet&) = delete;
    ScopedInstructionSet& operator= (const ScopedInstructionSet&) = delete;

private:
    const InstructionSet::Level previous = InstructionSet::avx2Active() ? InstructionSet::avx2
                                                                        : InstructionSet::baseline;
};

/** The levels this processor can run the engine at: the baseline and, where supported, AVX2. */
inline std::vector<InstructionSet::Level> levelsToTest()
{
    if (InstructionSet::supported() >= InstructionSet::avx2)
        return { InstructionSet::avx2, InstructionSet::baseline };

    return { InstructionSet::baseline };
}

inline const char* levelName (InstructionSet::Level level)
{
    return level == InstructionSet::avx2 ? "AVX2" : "baseline";
}
