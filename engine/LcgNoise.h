#pragma once

#include "engine/Lanes.h"

#include <cstdint>

/** White noise in -1..1 (both ends included) from a 31-bit linear congruential generator.

    Seeded once and never reseeded: its sequence runs on across notes and resets. The voice's
    passes run four voices' generators side by side as one Group of four lanes.
*/
class LcgNoise
{
public:
    /** Starts the generator from the given seed; only the seed's low 32 bits take part. */
    explicit LcgNoise (std::int64_t seed = 0) noexcept;

    /** Advances the generator one step and returns its new value in -1..1. */
    float next() noexcept
    {
        auto n = (std::uint32_t) state;
        const float value = next (n, (std::uint32_t) multiplier, (std::uint32_t) increment, scale);
        state = (std::int64_t) n;
        return value;
    }

    /** The step of one generator (Word uint32, Sample float) or of several side by side: every
        generator runs this body. Only the low 32 bits of the words take part. */
    template <typename Word, typename Sample>
    static Sample next (Word& state, const Word& multiplier, const Word& increment, const Sample& scale) noexcept
    {
        state = (multiplyLow (multiplier, state) + increment) & Word (0x7fffffffu);
        return (toFloat (state) * scale) * 2.0f - 1.0f;
    }

    /** n generators side by side, each lane one generator. */
    template <int n>
    struct Group
    {
        using Word = typename Lanes<n>::Word;
        using Float = typename Lanes<n>::Float;

        Word state, multiplier, increment;
        Float scale;

        /** Gathers the generators' states and settings. */
        explicit Group (const PerLane<LcgNoise*, n>& generators) noexcept
            : state (word (generators, &LcgNoise::state)),
              multiplier (word (generators, &LcgNoise::multiplier)),
              increment (word (generators, &LcgNoise::increment)),
              scale (Lanes<n>::template gather<float> ([&] (int v) { return generators[v]->scale; }))
        {
        }

        Float next() noexcept { return LcgNoise::next (state, multiplier, increment, scale); }

        /** Stores each lane's state back to its generator. */
        void storeTo (const PerLane<LcgNoise*, n>& generators) const noexcept
        {
            Lanes<n>::template scatter<std::uint32_t> (state, [&] (int v, std::uint32_t x) { generators[v]->state = (std::int64_t) x; });
        }

    private:
        static Word word (const PerLane<LcgNoise*, n>& generators, std::int64_t LcgNoise::*member) noexcept
        {
            return Lanes<n>::template gather<std::uint32_t> ([&] (int v) { return (std::uint32_t) (generators[v]->*member); });
        }
    };

    std::int64_t state;                // below 2^31 after the first step
    std::int64_t multiplier = 22695477;
    std::int64_t increment = 1;
    float scale = 1.0f / 2147483648.0f; // maps the 31-bit state to 0..1
};
