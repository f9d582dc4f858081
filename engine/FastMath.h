#pragma once

#include "engine/Lanes.h"

/** Sine of x (radians) by a branch-free range reduction and an odd polynomial, within about
    3e-4 of the true sine. Cheap enough for the additive oscillator's fifteen terms per sample.
    Meant for |x| well below 2^31 * pi; the oscillators pass at most 15 * 2 * pi.

    Double is double, or a lane type of doubles (xsimd's batches, DoubleHalves): every lane gets
    the bits the plain form gives.
*/
template <typename Double>
inline Double fastSine (const Double& x) noexcept
{
    // Adding 1.5 * 2^52 pushes the fraction out of the mantissa, so the sum holds x / pi rounded
    // to the nearest integer (ties to even): subtracting the shift again gives it exactly, and
    // the sum's lowest bit says whether it is odd.
    const Double shift (6755399441055744.0);
    const Double shifted = x * Double (0.3183098861837907) + shift;
    const Double n = shifted - shift;

    const Double r = x - n * Double (3.141592653589793);
    const Double r2 = r * r;
    const Double s = r * (Double (0.9996919862959676) + r2 * (Double (-0.1652891139701474) + r2 * Double (0.0073524681968701175)));

    return negatedWhereOdd (s, shifted);
}

/** Approximates tan (pi * x / 2) to within about 0.01 % for |x| up to 0.9, cheaply enough to
    recompute filter coefficients every sample. It grows without bound as x nears 1 and divides by
    zero at x = 1, so callers keep x below that.
*/
inline float fastTan (float x) noexcept
{
    const auto t = (double) (1.0f - x * x);
    return (float) ((double) x * (0.31583526 - 0.0187108 * t + 1.27365776 / t));
}
