#include "engine/ResonanceGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr int rate = 192000;

    /** A guard prepared for rate that has followed an input of magnitude 1 for a while. */
    ResonanceGuard guardAfterUnitInput()
    {
        ResonanceGuard guard;
        guard.prepare (rate);

        for (int i = 0; i < 100; ++i)
            guard.limit (i % 2 == 0 ? 1.0f : -1.0f, 0.5f);

        return guard;
    }
}

TEST (ResonanceGuard, OutputsBelowARunawayPassBitForBit)
{
    auto guard = guardAfterUnitInput();

    for (const float y : { 0.0f, 0.3f, -2.11f, 11.7f, -66.1f, 100.0f })
        EXPECT_EQ (guard.limit (1.0f, y), y);
}

TEST (ResonanceGuard, ARunawayIsHeldToTheTighterBoundUntilTheFilterKeepsWithinItForFiveSeconds)
{
    auto guard = guardAfterUnitInput();

    EXPECT_EQ (guard.limit (1.0f, 400.0f), ResonanceGuard::heldGain);
    EXPECT_EQ (guard.limit (-1.0f, -50.0f), -ResonanceGuard::heldGain) << "held below the runaway bound too";

    // Five seconds within the held bound let it go; an output between the two bounds passes
    // again afterwards.
    for (int i = 0; i < 5 * rate; ++i)
        guard.limit (1.0f, 1.0f);

    EXPECT_EQ (guard.limit (1.0f, 50.0f), 50.0f);
}

TEST (ResonanceGuard, TheBoundFollowsTheInputsRecentPeak)
{
    auto guard = guardAfterUnitInput();

    // After 50 ms of silence the followed peak has fallen to about 1/e.
    for (int i = 0; i < rate / 20; ++i)
        guard.limit (0.0f, 0.0f);

    const float fallen = 1.0f / std::exp (1.0f);
    EXPECT_EQ (guard.limit (0.0f, ResonanceGuard::runawayGain * fallen * 0.99f), ResonanceGuard::runawayGain * fallen * 0.99f);
    EXPECT_NEAR (guard.limit (0.0f, ResonanceGuard::runawayGain * fallen * 1.01f), ResonanceGuard::heldGain * fallen, 1.0e-3f);
}

TEST (ResonanceGuard, ANaNOutputIsReplacedAndResetForgetsTheRunaway)
{
    auto guard = guardAfterUnitInput();

    EXPECT_EQ (guard.limit (1.0f, std::numeric_limits<float>::quiet_NaN()), ResonanceGuard::heldGain);

    EXPECT_EQ (guard.limit (1.0f, 10.0f), ResonanceGuard::heldGain) << "held after the NaN";

    guard.reset();
    EXPECT_EQ (guard.limit (1.0f, 10.0f), 10.0f) << "a reset forgets the runaway";
}
