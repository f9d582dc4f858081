/*
 * Seeds the generator's state; the multiplier, increment and scale keep their defaults.
 */
#include "LcgNoise.h"

LcgNoise::LcgNoise (std::int64_t seed) noexcept
    : state (seed)
{
}
