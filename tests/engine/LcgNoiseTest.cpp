/*
 * Pins LcgNoise to known sequences: the states and values from seed 0 and the values from a few
 * other seeds. It also checks that only the seed's low 32 bits matter, that the top state gives
 * exactly 1.0, and that the state stays from 0 to below 2^31 over many steps.
 */
#include "engine/LcgNoise.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST (LcgNoise, SeedZeroStepsThroughTheKnownStatesAndValues)
{
    LcgNoise noise (0);

    // Each state is the previous one times 22695477 plus 1, kept below 2^31: seed 0 gives 1, and 1
    // gives 22695478.
    const std::int64_t states[] = { 1, 22695478, 8561967, 719750332 };
    const float values[] = { -1.0f, -0.97886318f, -0.992026031f, -0.329680264f };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (noise.next(), values[i]) << "step " << i;
        EXPECT_EQ (noise.state, states[i]) << "step " << i;
    }
}

TEST (LcgNoise, SeedsGiveTheirKnownSequences)
{
    struct Case
    {
        std::int64_t seed;
        float values[4];
    };

    const Case cases[] = {
        { 1, { -0.97886318f, -0.992026031f, -0.329680264f, -0.933425188f } },
        { 2, { -0.957726359f, 0.994811058f, 0.332665563f, 0.462829828f } },
        // only the seed's low 32 bits take part
        { (std::int64_t (1) << 32) + 1, { -0.97886318f, -0.992026031f, -0.329680264f, -0.933425188f } },
    };

    for (const auto& c : cases)
    {
        LcgNoise noise (c.seed);

        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ (noise.next(), c.values[i]) << "seed " << c.seed << ", step " << i;
    }
}

TEST (LcgNoise, ReachesExactlyOneAtTheTopOfItsRange)
{
    // Find the state whose successor is 2^31 - 1 by inverting the multiplier modulo 2^32.
    const std::uint32_t a = 22695477u;
    std::uint32_t inverse = a;

    // Newton's iteration for an inverse modulo 2^32 starts right to 3 bits, since an odd a is its
    // own inverse modulo 8. Each step doubles the correct bits (3, 6, 12, 24, 48), so five steps
    // cover all 32.
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - a * inverse;

    // predecessor times a, plus 1, is then 0x7fffffff modulo 2^32.
    const std::uint32_t predecessor = (0x7fffffffu - 1u) * inverse;
    LcgNoise noise ((std::int64_t) predecessor);

    EXPECT_EQ (noise.next(), 1.0f);
    EXPECT_EQ (noise.state, 0x7fffffff);
}

TEST (LcgNoise, StaysWithinMinusOneToOneAndBelowTwoToThe31)
{
    // A negative seed checks that the state still stays non-negative.
    LcgNoise noise (-12345);

    for (int i = 0; i < 100000; ++i)
    {
        const float v = noise.next();
        ASSERT_GE (v, -1.0f);
        ASSERT_LE (v, 1.0f);
        ASSERT_GE (noise.state, 0);
        ASSERT_LT (noise.state, std::int64_t (1) << 31);
    }
}
