#include "engine/ResonanceGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr int rate = 192000;
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

    /** A guard prepared for rate that has followed an input of magnitude peak for a while. */
    ResonanceGuard guardAfterInput (float peak)
    {
        ResonanceGuard guard;
        guard.prepare (rate);

        for (int i = 0; i < 100; ++i)
            guard.limit (i % 2 == 0 ? peak : -peak, 0.5f, 1.0f);

        return guard;
    }

    ResonanceGuard guardAfterUnitInput() { return guardAfterInput (1.0f); }
}

TEST (ResonanceGuard, TellsARunawayByHowLoudTheOutputIsPlayed)
{
    struct Case
    {
        float input, output, level;
        bool runaway;
    };

    // A swept filter's jump may reach tens of times its input in a quiet tail; at full level,
    // 8.5 times is a runaway, and at any level 100 times. A hot input counts at full scale.
    const Case cases[] = {
        { 1.0f, 0.3f, 1.0f, false },   { 1.0f, -2.11f, 1.0f, false },       { 1.0f, 8.4f, 1.0f, false },
        { 1.0f, -8.6f, 1.0f, true },   { 1.0f, 17.0f, 0.5f, false },        { 1.0f, 17.2f, 0.5f, true },
        { 1.0f, 66.0f, 0.1f, false },  { 1.0f, 99.0f, 0.0f, false },        { 1.0f, -101.0f, 0.0f, true },
        { 0.5f, 4.2f, 1.0f, false },   { 0.5f, 4.3f, 1.0f, true },          { 2.0f, 8.4f, 1.0f, false },
        { 2.0f, 8.6f, 1.0f, true },    { 2.0f, 199.0f, 0.0f, false },       { 1.0f, notANumber, 1.0f, true },
        { 1.0f, notANumber, 0.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.output << " at level " << c.level << " after an input of " << c.input);
        auto guard = guardAfterInput (c.input);
        const float limited = guard.limit (c.input, c.output, c.level);
        const float held = ResonanceGuard::heldGain * std::min (c.input, 1.0f);

        if (c.runaway)
        {
            EXPECT_EQ (limited, c.output < 0.0f ? -held : held);
            EXPECT_TRUE (guard.isHolding());
        }
        else
        {
            EXPECT_EQ (limited, c.output);
            EXPECT_FALSE (guard.isHolding());
        }
    }
}

TEST (ResonanceGuard, ARunawayIsHeldUntilTheHoldIsEnded)
{
    auto guard = guardAfterUnitInput();
    ASSERT_EQ (guard.limit (1.0f, 400.0f, 1.0f), ResonanceGuard::heldGain);

    // Held, however long: what fits the held bound passes, a swing beyond it is limited.
    for (int i = 0; i < 10 * rate; ++i)
    {
        ASSERT_EQ (guard.limit (1.0f, 3.0f, 1.0f), 3.0f);
        ASSERT_EQ (guard.limit (-1.0f, -6.0f, 1.0f), -ResonanceGuard::heldGain);
    }

    guard.endHold();
    EXPECT_EQ (guard.limit (1.0f, 6.0f, 1.0f), 6.0f) << "plays freely once the hold is ended";

    // A runaway that goes on is caught again.
    EXPECT_EQ (guard.limit (1.0f, 9.0f, 1.0f), ResonanceGuard::heldGain);
    EXPECT_TRUE (guard.isHolding());
}

TEST (ResonanceGuard, TheBoundsFollowTheInputsRecentPeak)
{
    auto guard = guardAfterUnitInput();

    // After 50 ms of silence the followed peak has fallen to about 1/e.
    for (int i = 0; i < rate / 20; ++i)
        guard.limit (0.0f, 0.0f, 1.0f);

    const float fallen = 1.0f / std::exp (1.0f);
    const float justBelow = ResonanceGuard::loudGain * fallen * 0.99f;
    EXPECT_EQ (guard.limit (0.0f, justBelow, 1.0f), justBelow);
    EXPECT_NEAR (guard.limit (0.0f, ResonanceGuard::loudGain * fallen * 1.01f, 1.0f), ResonanceGuard::heldGain * fallen, 1.0e-3f);
}

TEST (ResonanceGuard, ResetForgetsTheRunaway)
{
    auto guard = guardAfterUnitInput();
    ASSERT_EQ (guard.limit (1.0f, notANumber, 1.0f), ResonanceGuard::heldGain);
    ASSERT_EQ (guard.limit (1.0f, 6.0f, 1.0f), ResonanceGuard::heldGain) << "held after the NaN";

    guard.reset();
    EXPECT_EQ (guard.limit (1.0f, 0.5f, 1.0f), 0.5f);
    EXPECT_FALSE (guard.isHolding());
}

TEST (ResonanceGuard, TheLoudBoundWidensWithTheSamplePeriodBelowTheEnginesRate)
{
    // At a quarter of the engine's rate a swept design moves four times as far between samples;
    // above the engine's rate the bound stays as it is there.
    const struct
    {
        int sampleRate;
        float bound;
    } cases[] = { { 48000, 34.0f }, { 96000, 17.0f }, { 192000, 8.5f }, { 384000, 8.5f } };

    for (const auto [sampleRate, bound] : cases)
    {
        SCOPED_TRACE (sampleRate);

        ResonanceGuard guard;
        guard.prepare (sampleRate);
        guard.limit (1.0f, 0.5f, 1.0f);
        EXPECT_EQ (guard.limit (1.0f, bound * 0.99f, 1.0f), bound * 0.99f);
        EXPECT_FALSE (guard.isHolding());
        EXPECT_EQ (guard.limit (1.0f, bound * 1.01f, 1.0f), ResonanceGuard::heldGain);
    }
}
