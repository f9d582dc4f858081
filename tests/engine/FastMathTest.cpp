/*
 * Pins fastSine and fastTan to their own values rather than the library's. The checks are the
 * exact key angles, the value and error at one radian, the sign of the zero at pi, and the worst
 * error over the oscillators' range. The four-lane fastSine must match the scalar one bit for bit,
 * and fastTan must follow the tangent of a fraction of a quarter turn.
 */
#include "engine/FastMath.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

TEST (FastSine, HitsTheKeyAnglesToDoubleRounding)
{
    EXPECT_DOUBLE_EQ (fastSine (pi / 6.0), 0.5);
    EXPECT_DOUBLE_EQ (fastSine (pi / 2.0), 1.0);
    EXPECT_DOUBLE_EQ (fastSine (-pi / 2.0), -1.0);
    EXPECT_DOUBLE_EQ (fastSine (3.0 * pi / 2.0), -1.0);
}

TEST (FastSine, GivesItsOwnValueAtOneRadianNotTheLibrarySine)
{
    EXPECT_NEAR (fastSine (1.0), 0.84175534, 1e-8);
    EXPECT_GT (std::abs (fastSine (1.0) - std::sin (1.0)), 2e-4);
}

TEST (FastSine, GivesNegativeZeroAtPiBecauseTheHalfTurnCountIsOdd)
{
    const double s = fastSine (pi);

    // The equality passes for either zero, so the sign is checked on its own.
    EXPECT_EQ (s, 0.0);
    EXPECT_TRUE (std::signbit (s));
}

TEST (FastSine, StaysWithinThreeTenThousandthsOfTheSineOverTheOscillatorsRange)
{
    // The oscillator's arguments reach 15 harmonics times a full turn.
    double worst = 0.0;

    // This gives 200001 arguments in steps of 0.001.
    for (double x = -100.0; x <= 100.0; x += 0.001)
        worst = std::max (worst, std::abs (fastSine (x) - std::sin (x)));

    EXPECT_LT (worst, 3e-4);
    EXPECT_GT (worst, 2.5e-4); // the polynomial's known error: a better sine would be a change
}

#if QUORVELLE_HAS_FOUR_LANES
TEST (FastSine, LaneFormGivesThePlainBitsForEveryLane)
{
    // A sweep over the oscillators' range plus the half-turn boundaries, where the rounding of
    // x / pi decides the sign, and both zeros.
    std::vector<double> arguments { 0.0, -0.0, pi, -pi, 0.5 * pi, -0.5 * pi, 1.5 * pi, 2.5 * pi, 30.0 * pi };

    for (double x = -100.0; x <= 100.0; x += 0.0137)
        arguments.push_back (x);

    // Points within 1e-12 of each (k + 0.5) pi, from -39.5 pi to 40.5 pi, where x / pi rounds to
    // one half-turn count or the next.
    for (int k = -40; k <= 40; ++k)
        for (const double nudge : { -1.0e-12, 0.0, 1.0e-12 })
            arguments.push_back ((k + 0.5) * pi + nudge);

    // The window of four slides by one, so each argument is tried in up to four different lanes.
    for (std::size_t i = 0; i + 3 < arguments.size(); ++i)
    {
        const auto sines = fastSine (Lanes<4>::gather<double> ([&] (int lane) { return arguments[i + (std::size_t) lane]; }));

        Lanes<4>::scatter<double> (sines, [&] (int lane, double sine)
        {
            const double expected = fastSine (arguments[i + (std::size_t) lane]);
            // memcmp compares the bits, so the sign of a zero must match as well.
            ASSERT_EQ (std::memcmp (&sine, &expected, sizeof (double)), 0)
                << "x = " << arguments[i + (std::size_t) lane] << ": " << sine << " instead of " << expected;
        });
    }
}
#endif

TEST (FastTan, FollowsTheTangentWithinAHundredthOfAPercentUpTo09)
{
    for (float x = 0.0f; x <= 0.9f; x += 0.001f)
    {
        // fastTan takes x as a fraction of a quarter turn; the absolute 1e-6 covers x near zero,
        // where the relative allowance vanishes.
        const double exact = std::tan (pi * x / 2.0);
        EXPECT_NEAR (fastTan (x), exact, std::abs (exact) * 1e-4 + 1e-6) << "x " << x;
    }
}
