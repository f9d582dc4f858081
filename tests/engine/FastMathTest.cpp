#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793;
}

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

    EXPECT_EQ (s, 0.0);
    EXPECT_TRUE (std::signbit (s));
}

TEST (FastSine, StaysWithinThreeTenThousandthsOfTheSineOverTheOscillatorsRange)
{
    // The oscillator's arguments reach 15 harmonics times a full turn.
    double worst = 0.0;

    for (double x = -100.0; x <= 100.0; x += 0.001)
        worst = std::max (worst, std::abs (fastSine (x) - std::sin (x)));

    EXPECT_LT (worst, 3e-4);
    EXPECT_GT (worst, 2.5e-4); // the polynomial's known error: a better sine would be a change
}
