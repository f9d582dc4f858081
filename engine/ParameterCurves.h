#pragma once

#include <cmath>

// The curves are evaluated in single precision, step by step, so that every stored preset value
// lands on exactly the same engine value (and text) as it always has. Each reciprocal is the
// float nearest the true fraction, the factor the curves were voiced with.
constexpr float oneOver7 = 1.0f / 7.0f;
constexpr float oneOver9 = 1.0f / 9.0f;
constexpr float oneOver15 = 1.0f / 15.0f;
constexpr float oneOver31 = 1.0f / 31.0f;
constexpr float oneOver99 = 1.0f / 99.0f;
constexpr float oneOver999 = 1.0f / 999.0f;

/** (base^(exponentScale * x) - 1) * normalise in single precision: 0 at x = 0, and 1 at x = 1
    when normalise is 1 / (base^exponentScale - 1).
*/
inline float exponentialCurve (float x, float base, float exponentScale, float normalise) noexcept
{
    return (std::pow (base, exponentScale * x) - 1.0f) * normalise;
}

/** 2^(2x - 1): the factor of a mode amount, 0.5 at x = 0, 1 at 0.5 and 2 at 1. */
inline float amountFactor (double x) noexcept
{
    return std::pow (2.0f, (float) (2.0 * x - 1.0));
}
