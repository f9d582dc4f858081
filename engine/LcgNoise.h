#pragma once

#include <cstdint>

/** White noise in -1..1 (both ends included) from a 31-bit linear congruential generator.

    Seeded once and never reseeded: its sequence runs on across notes and resets.
*/
class LcgNoise
{
public:
    /** Starts the generator from the given seed; only the seed's low 32 bits take part. */
    explicit LcgNoise (std::int64_t seed = 0) noexcept;

    /** Advances the generator one step and returns its new value in -1..1. */
    float next() noexcept;

    std::int64_t state;                // below 2^31 after the first step
    std::int64_t multiplier = 22695477;
    std::int64_t increment = 1;
    float scale = 1.0f / 2147483648.0f; // maps the 31-bit state to 0..1
};

inline float LcgNoise::next() noexcept
{
    const std::uint32_t n = ((std::uint32_t) multiplier * (std::uint32_t) state + (std::uint32_t) increment)
                            & 0x7fffffffu;
    state = (std::int64_t) n;
    return ((float) n * scale) * 2.0f - 1.0f;
}
