/*
 * Checks the decay envelope's per-sample behaviour against worked numbers: the coefficient derived
 * from a time in milliseconds and a rate, the hard and soft attacks, soft retriggering and reset.
 */
#include "engine/DecayEnvelope.h"

#include <gtest/gtest.h>

namespace
{
    DecayEnvelope makeEnvelope (float sampleRate, float timeMs, bool soft)
    {
        DecayEnvelope env;
        env.setSampleRate (sampleRate);
        env.setTimeMs (timeMs);
        env.soft = soft;
        return env;
    }
}

TEST (DecayEnvelope, TenMillisecondsAt192kHzFallsBy60dBIn1920Steps)
{
    auto env = makeEnvelope (192000.0f, 10.0f, false);

    // 10 ms at 192 kHz is 1920 samples, and 0.996409 raised to the 1920th power is about 0.001,
    // which is 60 dB down.
    EXPECT_NEAR (env.coeff, 0.996409f, 1e-6f);

    env.trigger();

    for (int i = 0; i < 1920; ++i)
        env.step();

    EXPECT_NEAR (env.value, 0.001f, 1e-6f);
}

TEST (DecayEnvelope, SampleRateChangeKeepsTheTimeInMilliseconds)
{
    auto env = makeEnvelope (48000.0f, 10.0f, false);
    env.setSampleRate (192000.0f);

    // The time is kept, so setting the new rate derives a coefficient bit-identical to a fresh
    // envelope's.
    EXPECT_EQ (env.coeff, makeEnvelope (192000.0f, 10.0f, false).coeff);
}

TEST (DecayEnvelope, HardAttackOutputsTheFullLevelOnTheFirstStep)
{
    auto env = makeEnvelope (192000.0f, 10.0f, false);
    env.trigger();

    EXPECT_EQ (env.step(), 1.0f);
    EXPECT_EQ (env.step(), env.coeff); // the decay shows from the second step on
}

TEST (DecayEnvelope, SoftAttackClimbsByTheRecurrenceUntilItMeetsTheLevel)
{
    // A time so long that the level stays at 1 isolates the attack.
    auto env = makeEnvelope (192000.0f, 1.0e7f, true);
    // At this time the coefficient rounds to exactly 1 in float, so the level never decays.
    ASSERT_EQ (env.coeff, 1.0f);
    env.trigger();

    // Each soft step gives out * 1.002 + 0.002: from 0, first 0.002, then 0.002 * 1.002 + 0.002 =
    // 0.004004.
    EXPECT_FLOAT_EQ (env.step(), 0.002f);
    EXPECT_FLOAT_EQ (env.step(), 0.004004f);

    int steps = 2;

    // The cap of 1000 ends the loop even if the climb never reaches 1.
    while (env.step() < 1.0f && steps < 1000)
        ++steps;

    EXPECT_EQ (steps + 1, 347); // out = 1.002^n - 1 reaches 1 where 1.002^n passes 2
    EXPECT_EQ (env.step(), 1.0f);
}

TEST (DecayEnvelope, SoftRetriggerContinuesFromThePreviousOutput)
{
    auto env = makeEnvelope (192000.0f, 1000.0f, true);
    env.out = 0.5f;
    env.trigger();

    // The climb starts from the kept output rather than from 0: 0.5 * 1.002 + 0.002 = 0.503.
    EXPECT_FLOAT_EQ (env.step(), 0.503f);
}

TEST (DecayEnvelope, SoftOutputNeverExceedsTheDecayingLevel)
{
    auto env = makeEnvelope (192000.0f, 5.0f, true);
    env.trigger();

    for (int i = 0; i < 2000; ++i)
    {
        // The level is read before the step, so each output is bounded by the level as it stood
        // going in.
        const float level = env.value;
        ASSERT_LE (env.step(), level) << "step " << i;
    }
}

TEST (DecayEnvelope, ResetSilencesTheLevelButKeepsTheOutputUntilTheNextStep)
{
    auto env = makeEnvelope (192000.0f, 100.0f, false);
    env.trigger();
    env.step();
    env.reset();

    EXPECT_EQ (env.value, 0.0f);
    EXPECT_EQ (env.out, 1.0f);
    EXPECT_EQ (env.step(), 0.0f);
}
