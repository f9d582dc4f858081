#pragma once

#include <cstdint>

/**
    The way glibc 2.36 (after Arm's optimized routines) computes expf, exp2f and powf for a float
    argument, written once over a set of double lanes, so that one lane or several follow the
    library operation for operation and give its bits.

    All three work in double: the argument, turned into a power of two t, is split as
    t = k/32 + r with k whole and |r| <= 1/64; 2^(k/32) is a table step times a power of two made by
    adding k's integer part to the step's exponent, and 2^r comes from a cubic. The float result is
    that double rounded once.

    Lanes supplies the type Double (one double, or a vector of them) and broadcast, add, sub, mul,
    negate, mulAdd and scale. mulAdd is a * b + c rounded twice or once, as in the library build
    being followed: its x86-64 build for processors with FMA fuses every such pair (the compiler
    contracts them), the baseline build fuses none. scale (shifted, steps) returns
    steps[bits & 31] + (bits << 47), bits being shifted's bit pattern, read as a double.

    The argument must lie where the library itself takes this path: |x| < 88 for exp, |x| < 128
    for exp2, |y| < 37.5 for pow10 (the library sees |y log2 10| < 126 there). Outside, the library
    handles overflow, underflow, infinities and NaN apart, and so must the caller.
*/
template <class Lanes>
struct ExpKernel
{
    using Double = typename Lanes::Double;

    /** 2^x, the library's exp2f (x) before its rounding to float. */
    static Double exp2 (Double x) noexcept
    {
        // Adding 1.5 * 2^47, whose last bit weighs 1/32, rounds x to the nearest k/32 (ties to
        // even) and leaves k in the low bits of the sum.
        const Double shift = Lanes::broadcast (exp2Shift);
        const Double shifted = Lanes::add (x, shift);
        const Double r = Lanes::sub (x, Lanes::sub (shifted, shift));

        return powerOfTwo (r, shifted, cubicForUnitR);
    }

    /** e^x, the library's expf (x) before its rounding to float. */
    static Double exp (Double x) noexcept
    {
        // x * 32 / ln 2 = k + r, with r now in units of 1/32. The fused build rounds the product
        // into the shifted sum and into r in one step each; so the two builds differ, rarely.
        const Double scale = Lanes::broadcast (thirtyTwoOverLn2);
        const Double shift = Lanes::broadcast (expShift);
        const Double shifted = Lanes::mulAdd (scale, x, shift);
        const Double r = Lanes::mulAdd (scale, x, Lanes::negate (Lanes::sub (shifted, shift)));

        return powerOfTwo (r, shifted, cubicForThirtySecondsR);
    }

    /** 10^y, the library's powf (10, y) before its rounding to float. */
    static Double pow10 (Double y) noexcept
    {
        return exp2 (Lanes::mul (y, Lanes::broadcast (log2Ten)));
    }

private:
    struct Cubic
    {
        double r3, r2, r1;
    };

    /** The published coefficients of 2^r ~ 1 + r1 r + r2 r^2 + r3 r^3 on |r| <= 1/64. */
    static constexpr Cubic cubicForUnitR { 0x1.c6af84b912394p-5, 0x1.ebfce50fac4f3p-3, 0x1.62e42ff0c52d6p-1 };

    /** The same cubic for r counted in 32nds, each coefficient divided by the matching power of 32. */
    static constexpr Cubic cubicForThirtySecondsR { 0x1.c6af84b912394p-5 / 32768.0, 0x1.ebfce50fac4f3p-3 / 1024.0,
                                                    0x1.62e42ff0c52d6p-1 / 32.0 };

    static constexpr double exp2Shift = 0x1.8p+52 / 32.0;
    static constexpr double expShift = 0x1.8p+52;
    static constexpr double thirtyTwoOverLn2 = 0x1.71547652b82fep+0 * 32.0;

    /** 2^(i/32) rounded to the nearest double, as bits, less i << 47: adding k << 47 to step
        k mod 32 then gives 2^(k/32) for any k the arguments can make. */
    static constexpr std::uint64_t steps[32] = {
        0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
        0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
        0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
        0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
        0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
        0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
        0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
        0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540
    };

    /** log2 10 as the library's powf takes the logarithm of its base: 10 = 2^3 * 1.25; 1.25 falls
        in the table interval whose centre c has the published 1/c and log2 c below, and
        log2 (1.25 / c) is a published quintic in r = 1.25 / c - 1. The fused and the unfused
        evaluation give the same double, computed here once. */
    static constexpr double log2OfTen() noexcept
    {
        constexpr double inverseC = 0x1.9c2d163a1aa2dp-1, log2C = 0x1.40645f0c6651cp-2;
        constexpr double a0 = 0x1.27616c9496e0bp-2, a1 = -0x1.71969a075c67ap-2, a2 = 0x1.ec70a6ca7baddp-2,
                         a3 = -0x1.7154748bef6c8p-1, a4 = 0x1.71547652ab82bp0;

        const double r = 1.25 * inverseC - 1.0;
        const double r2 = r * r;
        const double r4 = r2 * r2;
        const double high = a0 * r + a1;
        const double middle = a2 * r + a3;
        const double low = (a4 * r + (log2C + 3.0)) + middle * r2;
        return high * r4 + low;
    }

    static constexpr double log2Ten = log2OfTen();

    static Double powerOfTwo (Double r, Double shifted, const Cubic& cubic) noexcept
    {
        const Double high = Lanes::mulAdd (Lanes::broadcast (cubic.r3), r, Lanes::broadcast (cubic.r2));
        const Double low = Lanes::mulAdd (Lanes::broadcast (cubic.r1), r, Lanes::broadcast (1.0));
        const Double polynomial = Lanes::mulAdd (high, Lanes::mul (r, r), low);

        return Lanes::mul (polynomial, Lanes::scale (shifted, steps));
    }
};
